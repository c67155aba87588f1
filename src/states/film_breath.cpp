/*
 * Maps the film breath settings to JSON keys for both saving and loading; the version is unnamed
 * because all versions share the same keys.
 */
#include "states/film_breath.h"

#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

template <class Archive>
void FilmBreath::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("period", period), make_nvp("length", length),
            make_nvp("exposure", exposure), make_nvp("contrast", contrast), make_nvp("color", color),
            make_nvp("impact", impact));
}

VELOTONE_JSON_VERSIONED_SERIALIZE(FilmBreath);

}  // namespace velotone::states
