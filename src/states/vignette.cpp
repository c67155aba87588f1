/*
 * Defines the JSON form of the vignette record and its nested parts; one function serves both
 * loading and saving, so a renamed key affects both.
 */
#include "states/vignette.h"

#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

template <class Archive>
void VignetteGradient::serialize(Archive& archive) {
    // No names are given here, so the order matters: size has to stay before feather.
    archive(size, feather);
}

template <class Archive>
void VignettePosition::serialize(Archive& archive) {
    archive(make_nvp("coord", coord), make_nvp("in_progress", in_progress));
}

template <class Archive>
void Vignette::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("mask_view", mask_view), make_nvp("gradient", gradient),
            make_nvp("exposure", exposure), make_nvp("position", position), make_nvp("ratio", ratio),
            make_nvp("opacity", opacity));
}

VELOTONE_JSON_SERIALIZE_HOOK(VignetteGradient);
VELOTONE_JSON_SERIALIZE_HOOK(VignettePosition);
VELOTONE_JSON_VERSIONED_SERIALIZE(Vignette);

}  // namespace velotone::states
