#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "states/tool_mask.h"

namespace OFX {
class ImageEffect;
}

namespace velotone::platform {
class User;
}

namespace velotone::ofx {

class EffectContext;

using velotone::has_tool;
using velotone::Tool;
using velotone::tool_count;

using ToolOrder = std::array<Tool, tool_count>;

// The tools in the order of their rows' positions.
template <class Position>
constexpr ToolOrder order_by(Position position_of) {
    ToolOrder order{};
    for (const ToolRow& row : tool_rows) order[position_of(row)] = row.id;
    return order;
}

// The factory's creation order: Tool's own order.
inline constexpr ToolOrder factory_order = order_by([](const ToolRow& row) { return std::size_t(row.id); });
// An instance's creation order.
inline constexpr ToolOrder instance_order = order_by([](const ToolRow& row) { return row.instance_position; });
// The order in which the tools appear on the host's panel: the order of
// describe-in-context.
inline constexpr ToolOrder panel_order = order_by([](const ToolRow& row) { return row.panel_position; });
// The order of every pass over an instance's contexts (State assembly,
// parameter changes); later contexts see what earlier ones wrote.
inline constexpr ToolOrder call_order = order_by([](const ToolRow& row) { return row.call_position; });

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

// The contexts the plug-in is built with, one maker per tool.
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
