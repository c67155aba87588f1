#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "states/state.h"

namespace velotone {

// Bits of a plug-in identity's tool mask: a tool exists (its context is made
// and its stage can be built) when its bit is set.
namespace tool_bits {
inline constexpr std::uint32_t input = 0x1;
inline constexpr std::uint32_t camera = 0x2;
inline constexpr std::uint32_t ca_reduction = 0x4;
inline constexpr std::uint32_t film_profile = 0x8;
inline constexpr std::uint32_t film_expand = 0x10;
inline constexpr std::uint32_t print = 0x20;
inline constexpr std::uint32_t print_media = 0x40;
inline constexpr std::uint32_t color_head = 0x80;
inline constexpr std::uint32_t grain = 0x100;
inline constexpr std::uint32_t halation = 0x200;
inline constexpr std::uint32_t bloom = 0x800;
inline constexpr std::uint32_t vignette = 0x1000;
inline constexpr std::uint32_t monitor_colors = 0x2000;
// Film breath; the print tool also exists with this bit.
inline constexpr std::uint32_t film_breath = 0x4000;
inline constexpr std::uint32_t gate_weave = 0x8000;
inline constexpr std::uint32_t output = 0x10000;
inline constexpr std::uint32_t lut_export = 0x20000;
inline constexpr std::uint32_t film_compression = 0x40000;
inline constexpr std::uint32_t developer = 0x80000;
inline constexpr std::uint32_t film_damage = 0x100000;
inline constexpr std::uint32_t overscan = 0x200000;
inline constexpr std::uint32_t blur = 0x40000000;
inline constexpr std::uint32_t color_checker = 0x80000000;
}  // namespace tool_bits

// The eighteen tools, in the order in which the factory creates its
// describe-side contexts; the value indexes every per-tool table.
enum class Tool : std::size_t {
    Input,
    FilmProfile,
    FilmPrint,
    FilmCompression,
    FilmExpand,
    MonitorColors,
    Grain,
    Halation,
    Bloom,
    Vignette,
    FilmBreath,
    GateWeave,
    FilmDamage,
    Overscan,
    Output,
    Export,
    Blur,
    ColorChecker,
};
inline constexpr std::size_t tool_count = 18;

// What the rest of the system knows of a tool, written once: the tables by
// tool (context makers, orders, the identity's bits) are derived from these
// rows.
struct ToolRow {
    Tool id;
    // The tool exists (its context is made) when the tool mask has any of
    // these bits.
    std::uint32_t bits;
    // Further bits of the mask that switch parts of the tool's record.
    std::uint32_t record_bits = 0;
    // The presence flag of the tool's record in the State, set from `bits`;
    // null where set_presence_from_tool_mask sets the record's flags by a
    // rule of their own (input, print) or the tool has none (export).
    bool& (*present)(State&) = nullptr;
    // The tool's positions in the orders of an instance's creation, of the
    // host's panel, and of every pass over an instance's contexts (State
    // assembly, parameter changes: later contexts see what earlier ones
    // wrote). The factory creates the tools in the order of their ids.
    std::size_t instance_position;
    std::size_t panel_position;
    std::size_t call_position;
};

// The presence flag of the State's record `member`.
template <auto member>
bool& presence_of(State& state) {
    return (state.*member).present;
}

inline constexpr std::array<ToolRow, tool_count> tool_rows{{
    {.id = Tool::Input,
     .bits = tool_bits::input,
     .record_bits = tool_bits::camera | tool_bits::ca_reduction | tool_bits::developer,
     .instance_position = 0,
     .panel_position = 0,
     .call_position = 0},
    {.id = Tool::FilmProfile,
     .bits = tool_bits::film_profile,
     .present = presence_of<&State::film>,
     .instance_position = 1,
     .panel_position = 1,
     .call_position = 1},
    // The print tool also exists with the colour head and film breath bits.
    {.id = Tool::FilmPrint,
     .bits = tool_bits::print | tool_bits::color_head | tool_bits::film_breath,
     .record_bits = tool_bits::print_media,
     .instance_position = 4,
     .panel_position = 4,
     .call_position = 4},
    {.id = Tool::FilmCompression,
     .bits = tool_bits::film_compression,
     .present = presence_of<&State::film_compression>,
     .instance_position = 2,
     .panel_position = 2,
     .call_position = 2},
    {.id = Tool::FilmExpand,
     .bits = tool_bits::film_expand,
     .present = presence_of<&State::expand>,
     .instance_position = 3,
     .panel_position = 3,
     .call_position = 3},
    {.id = Tool::MonitorColors,
     .bits = tool_bits::monitor_colors,
     .present = [](State& s) -> bool& { return s.output.false_colors.present; },
     .instance_position = 5,
     .panel_position = 13,
     .call_position = 15},
    {.id = Tool::Grain,
     .bits = tool_bits::grain,
     .present = presence_of<&State::grain_options>,
     .instance_position = 6,
     .panel_position = 5,
     .call_position = 7},
    {.id = Tool::Halation,
     .bits = tool_bits::halation,
     .present = presence_of<&State::halation_options>,
     .instance_position = 7,
     .panel_position = 6,
     .call_position = 5},
    {.id = Tool::Bloom,
     .bits = tool_bits::bloom,
     .present = presence_of<&State::bloom_options>,
     .instance_position = 8,
     .panel_position = 7,
     .call_position = 6},
    {.id = Tool::Vignette,
     .bits = tool_bits::vignette,
     .present = presence_of<&State::vignette_options>,
     .instance_position = 9,
     .panel_position = 12,
     .call_position = 12},
    {.id = Tool::FilmBreath,
     .bits = tool_bits::film_breath,
     .present = presence_of<&State::film_breath>,
     .instance_position = 10,
     .panel_position = 9,
     .call_position = 8},
    {.id = Tool::GateWeave,
     .bits = tool_bits::gate_weave,
     .present = presence_of<&State::gate_weave>,
     .instance_position = 11,
     .panel_position = 10,
     .call_position = 10},
    {.id = Tool::FilmDamage,
     .bits = tool_bits::film_damage,
     .present = presence_of<&State::film_damage>,
     .instance_position = 12,
     .panel_position = 8,
     .call_position = 9},
    {.id = Tool::Overscan,
     .bits = tool_bits::overscan,
     .present = presence_of<&State::overscan>,
     .instance_position = 13,
     .panel_position = 11,
     .call_position = 11},
    {.id = Tool::Output,
     .bits = tool_bits::output,
     .present = presence_of<&State::output>,
     .instance_position = 14,
     .panel_position = 14,
     .call_position = 16},
    {.id = Tool::Export,
     .bits = tool_bits::lut_export,
     .instance_position = 15,
     .panel_position = 15,
     .call_position = 17},
    {.id = Tool::Blur,
     .bits = tool_bits::blur,
     .present = presence_of<&State::blur>,
     .instance_position = 16,
     .panel_position = 16,
     .call_position = 13},
    {.id = Tool::ColorChecker,
     .bits = tool_bits::color_checker,
     .present = presence_of<&State::color_checker>,
     .instance_position = 17,
     .panel_position = 17,
     .call_position = 14},
}};

// Every row sits at its id, and each order gives every tool a place of its
// own.
consteval bool tool_rows_are_whole() {
    for (std::size_t i = 0; i < tool_count; ++i) {
        if (tool_rows[i].id != Tool(i) || tool_rows[i].bits == 0) return false;
    }
    for (const auto position : {&ToolRow::instance_position, &ToolRow::panel_position, &ToolRow::call_position}) {
        std::array<bool, tool_count> taken{};
        for (const ToolRow& row : tool_rows) {
            if (row.*position >= tool_count || taken[row.*position]) return false;
            taken[row.*position] = true;
        }
    }
    return true;
}
static_assert(tool_rows_are_whole(), "one row per tool, in the order of Tool, each at its own place in every order");

// Whether a tool mask gives the tool a context.
constexpr bool has_tool(std::uint32_t tool_mask, Tool tool) {
    return (tool_mask & tool_rows[std::size_t(tool)].bits) != 0;
}

// Every bit that selects a tool or a part of its record.
constexpr std::uint32_t every_tool_bit() {
    std::uint32_t bits = 0;
    for (const ToolRow& row : tool_rows) bits |= row.bits | row.record_bits;
    return bits;
}

// Sets the presence flags of a new instance's State from its tool mask:
// each tool's record flag from its row's bits (the export bit sets no
// flag), the input and print records as follows. With the input
// bit, input is enabled and the camera and chromatic-aberration records
// follow their bits; without it only input.present is cleared. The print,
// colour head and print media flags are set when the print tool exists (any
// of 0x20, 0x80, 0x4000) and cleared otherwise.
void set_presence_from_tool_mask(State& state, std::uint32_t tool_mask);

}  // namespace velotone
