/*
 * Maps the LUT export options to flat JSON keys, with one function for both saving and loading.
 * The dots are part of the key names, so the nested structs need no hooks of their own.
 */
#include "states/export_options.h"

#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

template <class Archive>
void Export::serialize(Archive& archive, std::uint32_t version) {
    archive(make_nvp("options.resolution", options.resolution), make_nvp("enabled.grain", enabled.grain),
            make_nvp("enabled.bloom", enabled.bloom), make_nvp("enabled.halation", enabled.halation),
            make_nvp("enabled.vignette", enabled.vignette), make_nvp("enabled.auto_expand", enabled.auto_expand),
            make_nvp("enabled.film_breath", enabled.film_breath), make_nvp("enabled.gate_weave", enabled.gate_weave),
            make_nvp("enabled.camera_profile", enabled.camera_profile));
    // A version 2 record ends before these three, so loading it leaves the members as they were:
    // in a fresh Export, film_damage false and the other two true.
    if (version >= 3)
        archive(make_nvp("enabled.film_damage", enabled.film_damage),
                make_nvp("enabled.film_compression", enabled.film_compression),
                make_nvp("enabled.developer", enabled.developer));
    if (version >= 4) archive(make_nvp("enabled.overscan", enabled.overscan));
}

VELOTONE_JSON_VERSIONED_SERIALIZE(Export);

}  // namespace velotone::states
