#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "ofx/context_table.h"
#include "ofx/effect_context.h"
#include "ofx/identity.h"
#include "ofx/render_queue.h"

namespace velotone::testing {
namespace {

using ofx::Tool;

std::vector<Tool> tools_of(uint32_t mask) {
    std::vector<Tool> tools;
    for (const Tool tool : ofx::factory_order) {
        if (ofx::has_tool(mask, tool)) tools.push_back(tool);
    }
    return tools;
}

TEST(ContextTable, TheToolMaskSelectsTheContexts) {
    const struct {
        uint32_t mask;
        std::vector<Tool> tools;
    } cases[] = {
        {8195, {Tool::Input, Tool::MonitorColors}},
        {0x4000, {Tool::FilmPrint, Tool::FilmBreath}},
        {0x20, {Tool::FilmPrint}},
        {0x80, {Tool::FilmPrint}},
        {0x40 | 0x2 | 0x4 | 0x400 | 0x80000, {}},
        {0x200 | 0x400, {Tool::Halation}},
        {0x80000000, {Tool::ColorChecker}},
        {0x40000000 | 0x200000 | 0x100000, {Tool::FilmDamage, Tool::Overscan, Tool::Blur}},
        {0x40000 | 0x20000 | 0x10000 | 0x8000, {Tool::FilmCompression, Tool::GateWeave, Tool::Output, Tool::Export}},
        {0x1000 | 0x800 | 0x100 | 0x10 | 0x8,
         {Tool::FilmProfile, Tool::FilmExpand, Tool::Grain, Tool::Bloom, Tool::Vignette}},
    };
    for (const auto& each : cases) EXPECT_EQ(tools_of(each.mask), each.tools) << std::hex << each.mask;
}

// The orders the tool rows give are the factory's, the instance's, the
// panel's and the passes' of the host interface.
TEST(ContextTable, TheRowsGiveTheFourOrders) {
    using enum Tool;
    const struct {
        const char* name;
        ofx::ToolOrder derived, expected;
    } orders[] = {
        {"factory",
         ofx::factory_order,
         {Input, FilmProfile, FilmPrint, FilmCompression, FilmExpand, MonitorColors, Grain, Halation, Bloom, Vignette,
          FilmBreath, GateWeave, FilmDamage, Overscan, Output, Export, Blur, ColorChecker}},
        {"instance",
         ofx::instance_order,
         {Input, FilmProfile, FilmCompression, FilmExpand, FilmPrint, MonitorColors, Grain, Halation, Bloom, Vignette,
          FilmBreath, GateWeave, FilmDamage, Overscan, Output, Export, Blur, ColorChecker}},
        {"panel",
         ofx::panel_order,
         {Input, FilmProfile, FilmCompression, FilmExpand, FilmPrint, Grain, Halation, Bloom, FilmDamage, FilmBreath,
          GateWeave, Overscan, Vignette, MonitorColors, Output, Export, Blur, ColorChecker}},
        {"call",
         ofx::call_order,
         {Input, FilmProfile, FilmCompression, FilmExpand, FilmPrint, Halation, Bloom, Grain, FilmBreath, FilmDamage,
          GateWeave, Overscan, Vignette, Blur, ColorChecker, MonitorColors, Output, Export}},
    };
    for (const auto& order : orders) EXPECT_EQ(order.derived, order.expected) << order.name;
}

// Every tool bit and every bit of a part of a record (0x1 to 0x200000, 0x40000000,
// 0x80000000), without 0x400, which switches the blue compensation off.
TEST(ContextTable, TheAllToolsIdentityOffersEveryBitButTheBlueCompensation) {
    EXPECT_EQ(ofx::all_tools_identity().tool_mask, 0xc03ffbffu);
}

TEST(ContextTable, EveryOrderHoldsEveryToolOnce) {
    for (const ofx::ToolOrder& order : {ofx::factory_order, ofx::instance_order, ofx::panel_order, ofx::call_order}) {
        EXPECT_EQ(std::set<Tool>(order.begin(), order.end()).size(), ofx::tool_count);
    }
}

// Contexts are made in the given order, for the tools that the mask selects
// and the catalog can make, with the arguments given.
TEST(ContextTable, MakesTheSelectedContextsInOrder) {
    std::vector<Tool> made;
    ofx::ContextCatalog catalog;
    for (const Tool tool : {Tool::Input, Tool::FilmPrint, Tool::FilmExpand, Tool::MonitorColors, Tool::Blur}) {
        catalog[std::size_t(tool)] = [&made, tool](const ofx::ContextArguments& arguments) {
            made.push_back(tool);
            EXPECT_EQ(arguments.tool_mask, 0x40002131u);
            EXPECT_EQ(arguments.second_mask, 8192u);
            return std::make_shared<ofx::EffectContext>(arguments.tool_mask, arguments.second_mask, arguments.user,
                                                        arguments.effect);
        };
    }
    // Input, FilmExpand, FilmPrint (0x20), MonitorColors and Blur; Grain's
    // bit is set but it has no maker.
    const ofx::ContextSlots slots =
        ofx::make_contexts(catalog, ofx::ContextArguments{0x40002131u, 8192, nullptr, nullptr}, ofx::instance_order);
    EXPECT_EQ(made,
              (std::vector<Tool>{Tool::Input, Tool::FilmExpand, Tool::FilmPrint, Tool::MonitorColors, Tool::Blur}));
    for (std::size_t tool = 0; tool < ofx::tool_count; ++tool) {
        const bool expected = std::find(made.begin(), made.end(), Tool(tool)) != made.end();
        EXPECT_EQ(bool(slots[tool]), expected) << tool;
    }
}

TEST(RenderQueue, DevicesAreTakenInTurn) {
    ofx::DeviceTurns turns;
    std::vector<std::size_t> taken;
    for (int render = 0; render < 5; ++render) taken.push_back(turns.next(2));
    EXPECT_EQ(taken, (std::vector<std::size_t>{0, 1, 0, 1, 0}));
    EXPECT_EQ(turns.next(0), 0u);
}

TEST(RenderQueue, MemoryWarningsComeAtMostOnceInSixSeconds) {
    ofx::WarningLimiter limiter;
    const struct {
        int64_t now;
        bool due;
    } failures[] = {{1000, true},  {1003, false}, {1005, false}, {1006, true},
                    {1011, false}, {1012, true},  {1012, false}};
    for (const auto& each : failures) EXPECT_EQ(limiter.due(each.now), each.due) << each.now;
}

// With all sixteen queues of the device lent, the next render waits and
// takes the first one given back.
TEST(RenderQueue, WithEveryQueueLentARenderWaitsForOneGivenBack) {
    std::vector<ofx::BorrowedQueue> all;
    for (int i = 0; i < 16; ++i) {
        all.push_back(ofx::BorrowedQueue::next());
        EXPECT_TRUE(all.back()) << i;
    }
    const void* given_back = all.back().get();
    std::atomic<const void*> taken = nullptr;
    std::thread waiting([&] { taken = ofx::BorrowedQueue::next().get(); });
    // Long enough for a render that did not wait to have taken something.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(taken.load(), nullptr);
    all.pop_back();
    waiting.join();
    EXPECT_EQ(taken.load(), given_back);
}

}  // namespace
}  // namespace velotone::testing
