#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "platform/profile_meta.h"

namespace velotone {

// The record of a ".mlut" film or print profile file: its attributes and up
// to three deciphered look-up-table payloads, in the order they arrive.
// Made by load, open and parse (ProfileFile).
class FilmProfileMeta : public ProfileFile<FilmProfileMeta> {
public:
    FilmProfileMeta();

    // The cache blob of payload index: the cache base + ".clut" + index.
    std::string cache_lut_path(int32_t index) const;

    // The attribute names that film profile files carry, in their order.
    static const std::vector<std::string>& get_attribute_names();
    const std::vector<ProfilePayload>& get_luts() const { return payloads(); }

    // "nsid" when present (even empty), else a non-empty caption, else the
    // file name without folder and extension.
    std::string get_id() const;
    std::string get_caption() const;
    std::string get_description() const;
    std::string get_tags() const;
    std::string get_author() const;
    std::string get_maintainer() const;
    int32_t get_revision() const;
    int32_t get_color_type() const;
    int32_t get_film_type() const;
    int32_t get_iso_index() const;
    int32_t get_expand_blending_mode() const;
    float get_expand_impact() const;
    time_t get_datetime() const;
    bool is_printed() const;
    bool is_print_media() const;
    bool is_photo_enabled() const;
    bool is_video_enabled() const;

private:
    friend class ProfileFile<FilmProfileMeta>;
    FilmProfileMeta(const std::string& path, const std::string& cache_folder);
};

}  // namespace velotone
