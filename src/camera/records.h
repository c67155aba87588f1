#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The records of the camera catalogue. Each has one JSON form, which is also
// its stored form: a row's `data` column holds the MessagePack encoding of
// the record's JSON object. Reading takes every key as optional and ignores
// keys it does not know; writing writes every key.
namespace velotone::platform::camera {

// One camera maker.
struct Vendor {
    std::string id;
    std::string name;
    std::string caption;
    std::string description;

    Vendor() = default;
    explicit Vendor(const nlohmann::json& value);
    void to_json(nlohmann::json& value) const;
};

// One camera model of a vendor.
struct Model {
    std::string id;
    std::string name;
    std::string caption;
    std::string description;
    std::vector<std::string> formats;
    std::string vendor_id;

    Model() = default;
    explicit Model(const nlohmann::json& value);
    void to_json(nlohmann::json& value) const;
};

// One recording format of a vendor.
struct Format {
    std::string id;
    int32_t revision = 1;
    std::string vendor_id;
    std::vector<std::string> types;
    std::string name;
    std::string description;

    Format() = default;
    explicit Format(const nlohmann::json& value);
    void to_json(nlohmann::json& value) const;
};

// One downloadable camera profile of a vendor, model and format.
struct Profile {
    std::string id;  // its string hash is the key of single-profile look-ups
    std::string url;
    uint64_t file_size = 0;
    int32_t revision = 0;
    int64_t updated_at = 0;
    std::string local_path;  // the downloaded file, as the catalogue stores it
    std::string caption;     // display name and sort key
    std::string description;
    std::string author;
    std::string maintainer;
    std::string tags;
    bool is_published = false;
    bool is_photo_enabled = true;
    bool is_video_enabled = true;
    std::string vendor_id;
    std::string model_id;
    std::string format_id;

    Profile() = default;
    explicit Profile(const nlohmann::json& value);
    void to_json(nlohmann::json& value) const;
};

// A catalogue document: the vendors, models and formats to import.
struct Catalogue {
    std::vector<Vendor> camera_vendors;
    std::vector<Model> camera_models;
    std::vector<Format> camera_formats;

    Catalogue() = default;
    explicit Catalogue(const nlohmann::json& value);
    void to_json(nlohmann::json& value) const;
};

}  // namespace velotone::platform::camera
