/*
 * Converts the input tool and its nested records to and from JSON. The nested records each use one
 * function for both directions and receive their own class version, apart from that of Input.
 * Input has separate save and load functions because loading holds back the colour-space flags;
 * both finish with the same helper, which adds members by version.
 */
#include "states/input.h"

#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

template <class Archive>
void Camera::Exposure::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("compensation", compensation), make_nvp("min", min),
            make_nvp("max", max), make_nvp("delim", delim));
}

// The present flag is not archived, so loading a camera leaves it unchanged.
template <class Archive>
void Camera::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("profile", profile), make_nvp("exposure", exposure));
}

template <class Archive>
void WhiteBalance::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("temperature", temperature), make_nvp("tint", tint));
}

template <class Archive>
void CAReduction::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("basic_size", basic_size), make_nvp("amount", amount),
            make_nvp("details", details));
}

template <class Archive>
void Developer::serialize(Archive& archive, std::uint32_t version) {
    // Older records keep the present flag under this key. From version 2 it is neither written nor
    // read, so loading leaves the member alone.
    if (version < 2) archive(make_nvp("include", present));
    archive(make_nvp("enabled", enabled), make_nvp("contrast", contrast), make_nvp("midtone_point", midtone_point),
            make_nvp("color_contrast", color_contrast), make_nvp("color_boost", color_boost));
}

namespace {

// The members that follow "camera" and "ca_reduction", by version.
template <class Archive, class InputRecord>
void serialize_later_members(Archive& archive, InputRecord& input, std::uint32_t version) {
    // The checks are cumulative and compare Input's version, not the nested record's. A version 6
    // record, for example, supplies wb, precision_half and space_active but no developer, which
    // then keeps its current settings.
    if (version >= 2) archive(make_nvp("wb", input.wb));
    if (version >= 3) archive(make_nvp("precision_half", input.precision_half));
    if (version >= 4) archive(make_nvp("space_active", input.space_active));
    if (version >= 8) archive(make_nvp("developer", input.developer));
}

}  // namespace

template <class Archive>
void Input::save(Archive& archive, std::uint32_t version) const {
    // The space is written as flat dotted keys, and only these members of it are saved. The
    // reference space is left out entirely.
    archive(make_nvp("enabled", enabled), make_nvp("space.type", space.type), make_nvp("space.id", space.id),
            make_nvp("space.name", space.name), make_nvp("space.expandable", space.expandable),
            make_nvp("space.transform_func.is_identity", space.transform_func.is_identity),
            make_nvp("space.transform_lut.is_identity", space.transform_lut.is_identity), make_nvp("camera", camera),
            make_nvp("ca_reduction", ca_reduction));
    serialize_later_members(archive, *this, version);
}

template <class Archive>
void Input::load(Archive& archive, std::uint32_t version) {
    // These go straight into the record, so an exception from a later read leaves them already
    // replaced.
    archive(make_nvp("enabled", enabled), make_nvp("space.type", space.type), make_nvp("space.id", space.id),
            make_nvp("space.name", space.name));
    // The space's flags are stored once camera and chromatic-aberration
    // reduction have been read as well.
    bool expandable = space.expandable;
    // The locals start from the current flags, and the archive then reads into them instead of the
    // record.
    bool function_is_identity = space.transform_func.is_identity;
    bool table_is_identity = space.transform_lut.is_identity;
    archive(make_nvp("space.expandable", expandable),
            make_nvp("space.transform_func.is_identity", function_is_identity),
            make_nvp("space.transform_lut.is_identity", table_is_identity), make_nvp("camera", camera),
            make_nvp("ca_reduction", ca_reduction));
    // Reached only if all the reads above succeed. If camera or ca_reduction throws, the three
    // flags keep their earlier values.
    space.expandable = expandable;
    space.transform_func.is_identity = function_is_identity;
    space.transform_lut.is_identity = table_is_identity;
    // Must follow the same version rules as save, which is why both call this helper.
    serialize_later_members(archive, *this, version);
}

VELOTONE_JSON_VERSIONED_SERIALIZE(Camera::Exposure);
VELOTONE_JSON_VERSIONED_SERIALIZE(Camera);
VELOTONE_JSON_VERSIONED_SERIALIZE(WhiteBalance);
VELOTONE_JSON_VERSIONED_SERIALIZE(CAReduction);
VELOTONE_JSON_VERSIONED_SERIALIZE(Developer);
// Input takes the hooks macro because it has a save and load pair instead of a single serialize
// function.
VELOTONE_JSON_VERSIONED_HOOKS(Input);

}  // namespace velotone::states
