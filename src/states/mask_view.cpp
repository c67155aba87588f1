/*
 * Reads and writes the mask view settings as two named JSON members, mode before level.
 */
#include "states/mask_view.h"

#include "states/json_archive.h"

namespace velotone::states {

template <class Archive>
void MaskView::serialize(Archive& archive) {
    archive(cereal::make_nvp("mode", mode), cereal::make_nvp("level", level));
}

VELOTONE_JSON_SERIALIZE_HOOK(MaskView);

}  // namespace velotone::states
