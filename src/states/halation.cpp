/*
 * Maps the halation settings to JSON keys for both saving and loading. The exposure group is a
 * nested object without a class version, so only Halation itself can tell older records apart.
 */
#include "states/halation.h"

#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

template <class Archive>
void HalationExposure::serialize(Archive& archive) {
    archive(make_nvp("threshold", threshold), make_nvp("low", low), make_nvp("high", high));
}

template <class Archive>
void Halation::serialize(Archive& archive, std::uint32_t version) {
    archive(make_nvp("enabled", enabled), make_nvp("basic_size", basic_size), make_nvp("mask_view", mask_view),
            make_nvp("exposure", exposure), make_nvp("local_diffusion", local_diffusion), make_nvp("hue", hue),
            make_nvp("power", power), make_nvp("blue_compensation", blue_compensation),
            make_nvp("global_diffusion", global_diffusion), make_nvp("opacity", opacity));
    // Loading a version 1 record leaves smoothness as it was, which is value 0 in a fresh record.
    if (version >= 2) archive(make_nvp("smoothness", smoothness));
}

VELOTONE_JSON_SERIALIZE_HOOK(HalationExposure);
VELOTONE_JSON_VERSIONED_SERIALIZE(Halation);

}  // namespace velotone::states
