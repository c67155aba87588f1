/*
 * Sets a State's presence flags from a tool mask, first through the table rows, then by explicit
 * rules for input and print.
 */
#include "states/tool_mask.h"

namespace velotone {

void set_presence_from_tool_mask(State& state, std::uint32_t mask) {
    const auto has = [mask](std::uint32_t bits) { return (mask & bits) != 0; };
    using namespace tool_bits;

    for (const ToolRow& tool : tool_rows) {
        if (tool.present) tool.present(state) = has(tool.bits);
    }

    if (has(input)) {
        state.input.enabled = true;
        state.input.camera.present = has(camera);
        state.input.ca_reduction.present = has(ca_reduction);
    } else {
        state.input.present = false;
    }
    // Outside the branch, so the developer flag follows its bit even without the input bit.
    state.input.developer.present = has(developer);

    const bool print_tool = has_tool(mask, Tool::FilmPrint);
    // Mask 0x80 alone makes the print tool exist, yet sets only the colour head flag.
    state.print_options.present = print_tool && has(print | film_breath);
    state.print_options.color_head.present = print_tool && has(color_head | film_breath);
    state.print_options.print_media.present = print_tool && has(print_media);
}

}  // namespace velotone
