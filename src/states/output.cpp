/*
 * Maps the output record and its two nested records to JSON, with one function per record for both
 * saving and loading. The version argument decides which later members take part.
 */
#include "states/output.h"

#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

template <class Archive>
void FalseColors::serialize(Archive& archive, std::uint32_t version) {
    archive(make_nvp("enabled", enabled));
    if (version >= 2) archive(make_nvp("scale_enabled", scale_enabled));
}

template <class Archive>
void ClippingColors::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled));
}

template <class Archive>
void Output::serialize(Archive& archive, std::uint32_t version) {
    archive(make_nvp("false_colors", false_colors), make_nvp("opacity", opacity));
    if (version >= 2) archive(make_nvp("space_active", space_active));
    // Loading a version 2 record reads space_active but skips this member, so clipping_colors
    // keeps what it held.
    if (version >= 3) archive(make_nvp("clipping_colors", clipping_colors));
}

VELOTONE_JSON_VERSIONED_SERIALIZE(FalseColors);
VELOTONE_JSON_VERSIONED_SERIALIZE(ClippingColors);
VELOTONE_JSON_VERSIONED_SERIALIZE(Output);

}  // namespace velotone::states
