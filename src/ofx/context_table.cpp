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
#include "states/tool_mask.h"

namespace velotone::ofx {

namespace {

// The identity offers the halation's blue compensation.
constexpr uint32_t blue_compensation_bit = 0x400;

uint32_t tool_bits_of(Tool tool) {
    using namespace tool_bits;
    switch (tool) {
    case Tool::Input: return input;
    case Tool::FilmProfile: return film_profile;
    case Tool::FilmPrint: return print | color_head | film_breath;
    case Tool::FilmCompression: return film_compression;
    case Tool::FilmExpand: return film_expand;
    case Tool::MonitorColors: return monitor_colors;
    case Tool::Grain: return grain;
    case Tool::Halation: return halation;
    case Tool::Bloom: return bloom;
    case Tool::Vignette: return vignette;
    case Tool::FilmBreath: return film_breath;
    case Tool::GateWeave: return gate_weave;
    case Tool::FilmDamage: return film_damage;
    case Tool::Overscan: return overscan;
    case Tool::Output: return output;
    case Tool::Export: return lut_export;
    case Tool::Blur: return blur;
    case Tool::ColorChecker: return color_checker;
    }
    return 0;
}

}  // namespace

bool has_tool(uint32_t tool_mask, Tool tool) { return (tool_mask & tool_bits_of(tool)) != 0; }

ContextCatalog built_contexts() {
    ContextCatalog catalog;
    catalog[std::size_t(Tool::Input)] = make_context<InputContext>;
    catalog[std::size_t(Tool::FilmProfile)] = make_context<FilmProfileContext>;
    catalog[std::size_t(Tool::FilmPrint)] = make_context<FilmPrintContext>;
    catalog[std::size_t(Tool::FilmCompression)] = make_context<FilmCompressionContext>;
    catalog[std::size_t(Tool::FilmExpand)] = make_context<FilmExpandContext>;
    catalog[std::size_t(Tool::MonitorColors)] = make_context<MonitorColorsContext>;
    catalog[std::size_t(Tool::Grain)] = make_context<GrainContext>;
    catalog[std::size_t(Tool::Halation)] = [](const ContextArguments& a) -> std::shared_ptr<EffectContext> {
        return std::make_shared<HalationContext>(a.tool_mask, a.second_mask, a.user, a.effect,
                                                 (a.tool_mask & blue_compensation_bit) == 0);
    };
    catalog[std::size_t(Tool::Bloom)] = make_context<BloomContext>;
    catalog[std::size_t(Tool::Vignette)] = make_context<VignetteContext>;
    catalog[std::size_t(Tool::FilmBreath)] = make_context<FilmBreathContext>;
    catalog[std::size_t(Tool::GateWeave)] = make_context<GateWeaveContext>;
    catalog[std::size_t(Tool::FilmDamage)] = make_context<FilmDamageContext>;
    catalog[std::size_t(Tool::Overscan)] = make_context<OverscanContext>;
    catalog[std::size_t(Tool::Output)] = make_context<OutputContext>;
    catalog[std::size_t(Tool::Export)] = make_context<ExportContext>;
    catalog[std::size_t(Tool::Blur)] = make_context<BlurContext>;
    catalog[std::size_t(Tool::ColorChecker)] = make_context<ColorCheckerContext>;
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
