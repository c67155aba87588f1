/*
 * Saves and loads the grain record, with the shared keys in one helper. Loading differs in two
 * ways: it starts from a default record, and it restores the built-in ranges of scale and
 * resolution_factor after reading them. The helper takes a callback so that load can do this for
 * resolution_factor, while save passes an empty one.
 */
#include "states/grain.h"

#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

template <class Archive>
void CanvasSize::serialize(Archive& archive) {
    archive(make_nvp("width", width), make_nvp("height", height));
}

namespace {

// Everything after "scale"; `after_resolution` runs once the resolution
// members have been handled.
template <class Archive, class GrainRecord, class AfterResolution>
void serialize_grain(Archive& archive, GrainRecord& grain, std::uint32_t version, AfterResolution after_resolution) {
    archive(make_nvp("enabled", grain.enabled), make_nvp("canvas_size", grain.canvas_size),
            make_nvp("amount", grain.amount), make_nvp("shadows", grain.shadows), make_nvp("midtones", grain.midtones),
            make_nvp("highlights", grain.highlights), make_nvp("color", grain.color),
            make_nvp("cluster_size", grain.cluster_size), make_nvp("rotation", grain.rotation),
            make_nvp("is_colored", grain.is_colored), make_nvp("is_clustered", grain.is_clustered));
    if (version >= 2) {
        archive(make_nvp("resolution_factor", grain.resolution_factor),
                make_nvp("resolution_type", grain.resolution_type));
        // Skipped below version 2, where resolution_factor was not read and still holds its
        // default.
        after_resolution();
    }
    if (version >= 3) archive(make_nvp("type", grain.type));
}

// Keeps the value read from a document and restores the record's own range.
void keep_value_only(RangedValue& ranged, const RangedValue& defaults) {
    // For scale, a document with value 10 and max 100 ends up as {10, 1, 48, 1, 2.5}. The value
    // itself is not clamped to the restored range.
    ranged = {ranged.value, defaults.min, defaults.max, defaults.low, defaults.high};
}

}  // namespace

template <class Archive>
void Grain::save(Archive& archive, std::uint32_t version) const {
    archive(make_nvp("scale", scale));
    serialize_grain(archive, *this, version, [] {});
}

template <class Archive>
void Grain::load(Archive& archive, std::uint32_t version) {
    // Without this reset, members that an older version lacks would keep the settings of whatever
    // the record held before.
    const Grain defaults;
    *this = defaults;
    archive(make_nvp("scale", scale));
    keep_value_only(scale, defaults.scale);
    serialize_grain(archive, *this, version, [&] { keep_value_only(resolution_factor, defaults.resolution_factor); });
}

VELOTONE_JSON_SERIALIZE_HOOK(CanvasSize);
VELOTONE_JSON_VERSIONED_HOOKS(Grain);

}  // namespace velotone::states
