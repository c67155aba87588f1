/*
 * Archives a Cut as three named members, the same way for each class version.
 */
#include "states/cut.h"

#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

template <class Archive>
void Cut::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("value", value), make_nvp("min", min), make_nvp("max", max));
}

VELOTONE_JSON_VERSIONED_SERIALIZE(Cut);

}  // namespace velotone::states
