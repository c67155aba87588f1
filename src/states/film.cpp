/*
 * Connects the negative, film compression and film expand records to JSON, with one serialize
 * function per record for both directions. Each record's present flag stays out of the archive, so
 * loading does not change it.
 */
#include "states/film.h"

#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

// Starts from the negative's defaults and changes one flag, so a new default in FilmProfile also
// reaches the paper.
FilmProfile FilmProfile::print_media() {
    FilmProfile paper;
    paper.compression_enabled = false;
    return paper;
}

template <class Archive>
void FilmProfile::serialize(Archive& archive, std::uint32_t version) {
    archive(make_nvp("enabled", enabled), make_nvp("iso_index", iso_index),
            make_nvp("compression_impact", compression_impact), make_nvp("compression_enabled", compression_enabled),
            make_nvp("profile", profile));
    // Loading a version 1 record leaves compensate_paper untouched, which is false in a fresh
    // profile.
    if (version >= 2) archive(make_nvp("compensate_paper", compensate_paper));
}

template <class Archive>
void FilmCompression::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("impact", impact), make_nvp("white_point", white_point),
            make_nvp("range", range), make_nvp("color_density", color_density));
}

// No version parameter here, hence the unversioned hook below.
template <class Archive>
void ClippingRange::serialize(Archive& archive) {
    archive(make_nvp("low", low), make_nvp("high", high));
}

template <class Archive>
void Expand::serialize(Archive& archive, std::uint32_t) {
    // The two value members are written under dotted keys at this level, so Value needs no
    // serialize function.
    archive(make_nvp("enabled", enabled), make_nvp("auto_enabled", auto_enabled), make_nvp("blacks", blacks),
            make_nvp("whites", whites), make_nvp("value.mode", value.mode), make_nvp("value.impact", value.impact),
            make_nvp("clipping", clipping));
}

VELOTONE_JSON_VERSIONED_SERIALIZE(FilmProfile);
VELOTONE_JSON_VERSIONED_SERIALIZE(FilmCompression);
VELOTONE_JSON_SERIALIZE_HOOK(ClippingRange);
VELOTONE_JSON_VERSIONED_SERIALIZE(Expand);

}  // namespace velotone::states
