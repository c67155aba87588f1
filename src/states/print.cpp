/*
 * Maps the print record and its nested colour head, blending and split toning records to JSON.
 * Print passes its nested records to the archive, which calls their own serialize functions. Only
 * Print varies its members by version; the others ignore the number.
 */
#include "states/print.h"

#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

template <class Archive>
void ColorHead::Blending::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("mode", mode), make_nvp("opacity", opacity));
}

template <class Archive>
void ColorHead::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("yellow", yellow), make_nvp("magenta", magenta),
            make_nvp("cyan", cyan), make_nvp("preserve_exposure", preserve_exposure), make_nvp("blending", blending),
            make_nvp("preserve_density", preserve_density), make_nvp("colors_gang", colors_gang));
}

template <class Archive>
void SplitToning::serialize(Archive& archive, std::uint32_t) {
    archive(make_nvp("enabled", enabled), make_nvp("shadows", shadows), make_nvp("midtones", midtones),
            make_nvp("highlights", highlights));
}

template <class Archive>
void Print::serialize(Archive& archive, std::uint32_t version) {
    archive(make_nvp("enabled", enabled), make_nvp("print_density", print_density), make_nvp("exposure", exposure),
            make_nvp("tonal_contrast", tonal_contrast), make_nvp("color_density", color_density),
            make_nvp("saturation", saturation), make_nvp("print_film_emulation", print_film_emulation),
            make_nvp("print_model", print_model), make_nvp("color_head", color_head));
    // Each step adds to the ones before it: version 3 reads cineon_print_space and print_media but
    // not toning, which then keeps the value it had before loading.
    if (version >= 2) archive(make_nvp("cineon_print_space", cineon_print_space));
    if (version >= 3) archive(make_nvp("print_media", print_media));
    if (version >= 4) archive(make_nvp("toning", toning));
}

// The template bodies are visible only in this source file, so other files link against these
// instantiations.
VELOTONE_JSON_VERSIONED_SERIALIZE(ColorHead::Blending);
VELOTONE_JSON_VERSIONED_SERIALIZE(ColorHead);
VELOTONE_JSON_VERSIONED_SERIALIZE(SplitToning);
VELOTONE_JSON_VERSIONED_SERIALIZE(Print);

}  // namespace velotone::states
