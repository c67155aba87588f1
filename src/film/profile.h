#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace velotone::platform::film {

// How often a stock has been developed (exported) and into how many files.
struct Exports {
    uint32_t count = 0;
    uint32_t files = 0;
};

// One film or print stock of a catalogue: what the profile fetcher
// downloaded, with the path of its profile file under the user's container.
// Its JSON object, as MessagePack, is a catalogue row's `data`.
struct Profile {
    std::string id;
    std::string url;
    uint64_t file_size = 0;
    int32_t revision = 0;
    int64_t updated_at = 0;
    std::string local_path;  // appended unchanged to the container folder
    std::string caption;
    std::string description;
    std::string author;
    std::string maintainer;
    std::string tags;
    bool is_published = false;
    bool is_photo_enabled = true;
    bool is_video_enabled = true;
    uint32_t download_count = 0;
    int64_t datetime = 0;
    uint32_t ISO_index = 0;
    int32_t expand_mode = -1;  // negative: not read from the profile file yet
    float expand_impact = 0.0f;
    int32_t color_type = 0;
    int32_t film_type = 0;
    Exports exports;

    Profile() = default;
    // Throws the JSON library's errors (and std::out_of_range for a number
    // its member cannot hold) as from_json does.
    explicit Profile(const nlohmann::json& value);

    // Leaves `value` (null or an object) an object of exactly the 22 members.
    void to_json(nlohmann::json& value) const;
    // Reads an object: "id", "author", "caption", "maintainer", "revision",
    // "url", "file_size" and "datetime" are required, the other keys
    // optional. Numbers must be JSON numbers (not booleans); an absent
    // "local_path" reads as empty. A failure leaves the members read before
    // the faulty key changed.
    void from_json(const nlohmann::json& value);
    // The diagnostic dump: fifteen labelled lines.
    std::string print() const;
};

}  // namespace velotone::platform::film
