#include "states/tool_mask.h"

#include "states/state.h"

namespace velotone {

void set_presence_from_tool_mask(State& state, std::uint32_t mask) {
    const auto has = [mask](std::uint32_t bits) { return (mask & bits) != 0; };
    using namespace tool_bits;

    if (has(input)) {
        state.input.enabled = true;
        state.input.camera.present = has(camera);
        state.input.ca_reduction.present = has(ca_reduction);
    } else {
        state.input.present = false;
    }
    state.film.present = has(film_profile);
    state.input.developer.present = has(developer);
    state.film_compression.present = has(film_compression);
    state.expand.present = has(film_expand);

    const bool print_tool = has(print | color_head | film_breath);
    state.print_options.present = print_tool && has(print | film_breath);
    state.print_options.color_head.present = print_tool && has(color_head | film_breath);
    state.print_options.print_media.present = print_tool && has(print_media);

    state.output.false_colors.present = has(monitor_colors);
    state.grain_options.present = has(grain);
    state.halation_options.present = has(halation);
    state.bloom_options.present = has(bloom);
    state.vignette_options.present = has(vignette);
    state.film_breath.present = has(film_breath);
    state.gate_weave.present = has(gate_weave);
    state.film_damage.present = has(film_damage);
    state.overscan.present = has(overscan);
    state.output.present = has(output);
    state.blur.present = has(blur);
    state.color_checker.present = has(color_checker);
}

}  // namespace velotone
