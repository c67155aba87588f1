#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/profile_meta.h"

namespace velotone {

// The record of a ".clut" camera profile file: its attributes and its one
// deciphered look-up-table payload. Made by load, open and parse
// (ProfileFile), with the messages of ".clut" files.
class CameraProfileMeta : public ProfileFile<CameraProfileMeta> {
public:
    CameraProfileMeta();

    // The cache blob: the cache base + ".clut".
    std::string cache_lut_path() const;

    static const std::vector<std::string>& get_attribute_names();
    // Empty when the file has no payload.
    const ProfilePayload& get_lut() const { return payloads().front(); }

    // "nsid" when present, else vendor-model-format (each empty when absent).
    std::string get_id() const;
    std::string get_vendor() const;
    std::string get_model() const;
    std::string get_format() const;
    std::string get_caption() const;
    std::string get_description() const;
    std::string get_tags() const;
    std::string get_author() const;
    std::string get_maintainer() const;
    int32_t get_revision() const;
    int32_t get_order() const;
    time_t get_datetime() const;
    bool is_photo_enabled() const;
    bool is_video_enabled() const;

private:
    friend class ProfileFile<CameraProfileMeta>;
    CameraProfileMeta(const std::string& path, const std::string& cache_folder);
};

}  // namespace velotone
