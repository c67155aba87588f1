/*
 * Maps the bloom records to named JSON members, with one serialize per record for both reading and
 * writing. Bloom holds an EdgesMask and a BloomGlow, and the glow holds an InverseMask, so
 * archiving a Bloom reaches them all.
 */
#include "states/bloom.h"

#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

namespace {

// The glow thresholds' JSON form, "upper_value" in place of "value".
struct UpperValueTriple {
    // A reference, so that a load through this wrapper writes into the caller's triple and not
    // into a copy.
    RangedTriple& triple;

    template <class Archive>
    void serialize(Archive& archive) {
        archive(make_nvp("upper_value", triple.value), make_nvp("min", triple.min), make_nvp("max", triple.max));
    }
};

}  // namespace

template <class Archive>
void EdgesMask::serialize(Archive& archive) {
    archive(make_nvp("edge_radius", edge_radius), make_nvp("edge_width", edge_width),
            make_nvp("edge_strength", edge_strength), make_nvp("details_radius", details_radius));
}

template <class Archive>
void InverseMask::serialize(Archive& archive) {
    archive(make_nvp("edge_radius", edge_radius));
}

template <class Archive>
void BloomGlow::serialize(Archive& archive) {
    UpperValueTriple upper_thresholds{thresholds};
    archive(make_nvp("thresholds", upper_thresholds), make_nvp("diffusion_amount", diffusion_amount),
            make_nvp("brightness_amplify", brightness_amplify), make_nvp("inverse_mask", inverse_mask));
}

template <class Archive>
void Bloom::serialize(Archive& archive, std::uint32_t) {
    // The "bloom" member is the nested glow record. present is not archived, so a load leaves it
    // as it was. The version is left unnamed because the same members are handled whatever its
    // number.
    archive(make_nvp("enabled", enabled), make_nvp("mask_view", mask_view), make_nvp("basic_size", basic_size),
            make_nvp("lights_mask_level", lights_mask_level), make_nvp("edges_mask", edges_mask),
            make_nvp("bloom", bloom), make_nvp("falloff", falloff), make_nvp("saturation", saturation),
            make_nvp("impact", impact));
}

VELOTONE_JSON_SERIALIZE_HOOK(EdgesMask);
VELOTONE_JSON_SERIALIZE_HOOK(InverseMask);
VELOTONE_JSON_SERIALIZE_HOOK(BloomGlow);
VELOTONE_JSON_VERSIONED_SERIALIZE(Bloom);

}  // namespace velotone::states
