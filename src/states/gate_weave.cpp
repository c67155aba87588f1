/*
 * Maps the gate weave settings to JSON keys for both saving and loading, with the same keys for
 * every version. The current frame's scale, translation and angle are saved too, so loading
 * restores them along with the curves.
 */
#include "states/gate_weave.h"

#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

template <class Archive>
void GateWeave::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("auto_zoom", auto_zoom), make_nvp("period", period),
            make_nvp("length", length), make_nvp("scale", scale), make_nvp("translate_x", translate_x),
            make_nvp("translate_y", translate_y), make_nvp("angle", angle),
            make_nvp("translate_curve_x", translate_curve_x), make_nvp("translate_curve_y", translate_curve_y),
            make_nvp("rotate", rotate), make_nvp("impact", impact));
}

VELOTONE_JSON_VERSIONED_SERIALIZE(GateWeave);

}  // namespace velotone::states
