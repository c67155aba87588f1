/*
 * Stores the curve as JSON under the one key "impact", whatever the class version.
 */
#include "states/time_curve.h"

#include "states/json_archive.h"

namespace velotone::states {

template <class Archive>
void TimeCurve::serialize(Archive& archive, std::uint32_t) {
    archive(cereal::make_nvp("impact", impact));
}

VELOTONE_JSON_VERSIONED_SERIALIZE(TimeCurve);

}  // namespace velotone::states
