#include "ofx/context_table.h"

#include "ofx/contexts/bloom_context.h"
#include "ofx/contexts/blur_context.h"
#include "ofx/contexts/color_checker_context.h"
#include "ofx/contexts/export_context.h"
#include "ofx/contexts/film_breath_context.h"
#include "ofx/contexts/film_compression_context.h"
#include "ofx/contexts/film_damage_context.h"
#include "ofx/contexts/film_expand_context.h"
#include "ofx/contexts/film_print_context.h"
#include "ofx/contexts/film_profile_context.h"
#include "ofx/contexts/gate_weave_context.h"
#include "ofx/contexts/grain_context.h"
#include "ofx/contexts/halation_context.h"
#include "ofx/contexts/input_context.h"
#include "ofx/contexts/monitor_colors_context.h"
#include "ofx/contexts/output_context.h"
#include "ofx/contexts/overscan_context.h"
#include "ofx/contexts/vignette_context.h"

namespace velotone::ofx {

namespace {

// The identity offers the halation's blue compensation.
constexpr uint32_t blue_compensation_bit = 0x400;

using MakeContext = std::shared_ptr<EffectContext> (*)(const ContextArguments&);

// Each tool's context maker.
struct ContextRow {
    Tool tool;
    MakeContext make;
};

constexpr std::array<ContextRow, tool_count> context_rows{{
    {Tool::Input, make_context<InputContext>},
    {Tool::FilmProfile, make_context<FilmProfileContext>},
    {Tool::FilmPrint, make_context<FilmPrintContext>},
    {Tool::FilmCompression, make_context<FilmCompressionContext>},
    {Tool::FilmExpand, make_context<FilmExpandContext>},
    {Tool::MonitorColors, make_context<MonitorColorsContext>},
    {Tool::Grain, make_context<GrainContext>},
    {Tool::Halation,
     [](const ContextArguments& a) -> std::shared_ptr<EffectContext> {
         return std::make_shared<HalationContext>(a.tool_mask, a.second_mask, a.user, a.effect,
                                                  (a.tool_mask & blue_compensation_bit) == 0);
     }},
    {Tool::Bloom, make_context<BloomContext>},
    {Tool::Vignette, make_context<VignetteContext>},
    {Tool::FilmBreath, make_context<FilmBreathContext>},
    {Tool::GateWeave, make_context<GateWeaveContext>},
    {Tool::FilmDamage, make_context<FilmDamageContext>},
    {Tool::Overscan, make_context<OverscanContext>},
    {Tool::Output, make_context<OutputContext>},
    {Tool::Export, make_context<ExportContext>},
    {Tool::Blur, make_context<BlurContext>},
    {Tool::ColorChecker, make_context<ColorCheckerContext>},
}};

consteval bool every_tool_has_its_maker() {
    for (std::size_t i = 0; i < tool_count; ++i) {
        if (context_rows[i].tool != Tool(i) || !context_rows[i].make) return false;
    }
    return true;
}
static_assert(every_tool_has_its_maker(), "one context row per tool, in the order of Tool");

}  // namespace

ContextCatalog built_contexts() {
    ContextCatalog catalog;
    for (const ContextRow& row : context_rows) catalog[std::size_t(row.tool)] = row.make;
    return catalog;
}

ContextSlots make_contexts(const ContextCatalog& catalog, const ContextArguments& arguments, const ToolOrder& order) {
    ContextSlots slots;
    for (const Tool tool : order) {
        const ContextMaker& maker = catalog[std::size_t(tool)];
        if (maker && has_tool(arguments.tool_mask, tool)) slots[std::size_t(tool)] = maker(arguments);
    }
    return slots;
}

}  // namespace velotone::ofx
