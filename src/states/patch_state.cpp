/*
 * Compares the settings of two damage types and maps such settings to JSON. The two jobs cover
 * different members: enabled and name are saved but not compared, so equal records can still write
 * different JSON.
 */
#include "states/patch_state.h"

#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

bool PatchState::operator==(const PatchState& other) const {
    return id == other.id && RangedValue::nearly_equal(amount, other.amount) &&
           RangedValue::nearly_equal(negative_balance, other.negative_balance) &&
           RangedValue::nearly_equal(size_balance, other.size_balance) &&
           RangedValue::nearly_equal(opacity, other.opacity) && RangedValue::nearly_equal(scale, other.scale) &&
           RangedValue::nearly_equal(chromaticity, other.chromaticity);
}

template <class Archive>
void PatchState::serialize(Archive& archive, std::uint32_t) {
    // The version is ignored, so these same members are read whatever version the document
    // carries.
    archive(make_nvp("enabled", enabled), make_nvp("id", id), make_nvp("name", name), make_nvp("amount", amount),
            make_nvp("opacity", opacity), make_nvp("scale", scale), make_nvp("size_balance", size_balance),
            make_nvp("negative_balance", negative_balance), make_nvp("chromaticity", chromaticity));
}

VELOTONE_JSON_VERSIONED_SERIALIZE(PatchState);

}  // namespace velotone::states
