#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace OFX {
class ImageEffect;
}

namespace velotone::platform {
class User;
}

namespace velotone::ofx {

class EffectContext;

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

using ToolOrder = std::array<Tool, tool_count>;

// The factory's creation order: Tool's own order.
inline constexpr ToolOrder factory_order{
    Tool::Input,   Tool::FilmProfile, Tool::FilmPrint,  Tool::FilmCompression, Tool::FilmExpand, Tool::MonitorColors,
    Tool::Grain,   Tool::Halation,    Tool::Bloom,      Tool::Vignette,        Tool::FilmBreath, Tool::GateWeave,
    Tool::FilmDamage, Tool::Overscan, Tool::Output,     Tool::Export,          Tool::Blur,       Tool::ColorChecker};

// An instance's creation order.
inline constexpr ToolOrder instance_order{
    Tool::Input,   Tool::FilmProfile, Tool::FilmCompression, Tool::FilmExpand, Tool::FilmPrint, Tool::MonitorColors,
    Tool::Grain,   Tool::Halation,    Tool::Bloom,           Tool::Vignette,   Tool::FilmBreath, Tool::GateWeave,
    Tool::FilmDamage, Tool::Overscan, Tool::Output,          Tool::Export,     Tool::Blur,       Tool::ColorChecker};

// The order in which the tools appear on the host's panel: the order of
// describe-in-context.
inline constexpr ToolOrder panel_order{
    Tool::Input,      Tool::FilmProfile, Tool::FilmCompression, Tool::FilmExpand, Tool::FilmPrint,
    Tool::Grain,      Tool::Halation,    Tool::Bloom,           Tool::FilmDamage, Tool::FilmBreath,
    Tool::GateWeave,  Tool::Overscan,    Tool::Vignette,        Tool::MonitorColors, Tool::Output,
    Tool::Export,     Tool::Blur,        Tool::ColorChecker};

// The order of every pass over an instance's contexts (State assembly,
// parameter changes); later contexts see what earlier ones wrote.
inline constexpr ToolOrder call_order{
    Tool::Input,     Tool::FilmProfile, Tool::FilmCompression, Tool::FilmExpand, Tool::FilmPrint, Tool::Halation,
    Tool::Bloom,     Tool::Grain,       Tool::FilmBreath,      Tool::FilmDamage, Tool::GateWeave, Tool::Overscan,
    Tool::Vignette,  Tool::Blur,        Tool::ColorChecker,    Tool::MonitorColors, Tool::Output, Tool::Export};

// Whether a tool mask gives the tool a context. The print tool exists with
// any of the print, colour head and film breath bits.
bool has_tool(uint32_t tool_mask, Tool tool);

// What every context is constructed with.
struct ContextArguments {
    uint32_t tool_mask = 0;
    uint32_t second_mask = 0;
    std::shared_ptr<platform::User> user;
    OFX::ImageEffect* effect = nullptr;  // null on the describe side
};

// How each tool's context is made, by Tool; an empty maker means the tool
// has no context class.
using ContextMaker = std::function<std::shared_ptr<EffectContext>(const ContextArguments&)>;
using ContextCatalog = std::array<ContextMaker, tool_count>;

// The contexts the plug-in is built with. A tool context joins by filling
// its maker here, e.g.
//   catalog[size_t(Tool::Input)] = make_context<InputContext>;
ContextCatalog built_contexts();

// The maker of a context class whose constructor takes the four arguments.
template <class Context>
std::shared_ptr<EffectContext> make_context(const ContextArguments& arguments) {
    return std::make_shared<Context>(arguments.tool_mask, arguments.second_mask, arguments.user, arguments.effect);
}

// One slot per tool, by Tool; empty for a tool that has no context.
using ContextSlots = std::array<std::shared_ptr<EffectContext>, tool_count>;

// Makes, in `order`, the context of every tool that the tool mask selects
// and the catalog can make.
ContextSlots make_contexts(const ContextCatalog& catalog, const ContextArguments& arguments, const ToolOrder& order);

}  // namespace velotone::ofx
