// Through the all-tools bundle: each tool switched on changes the rendered
// chart, and switched off again gives back the chart rendered with every
// tool off.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "chart.h"
#include "ofx/frame_bundle.h"
#include "ofx/image_difference.h"

namespace velotone::testing {
namespace {

using host::ParamValue;
using Settings = std::vector<std::pair<std::string, ParamValue>>;

struct ToolCase {
    const char* tool;
    const char* enabled;  // the tool's switch
    Settings settings;    // set before the switch goes on
};

// The tools whose stages the chains build, each with settings a colourist
// would notice.
const std::vector<ToolCase> tool_cases{
    {"film compression", "filmCompressionGroupEnabled", {{"compressionLevel", 90.0}, {"compressionToneRange", 70.0}}},
    {"film expand", "expandEnabled", {{"blackPoint", 12.0}, {"whitePoint", 80.0}}},
    {"print", "printCorrectionEnabled", {{"printCorrectionSaturation", 40.0}, {"printCorrectionContrast", 25.0}}},
    {"colour head", "colorHeadEnabled", {{"slideColorHeadYellow", 30.0}, {"colorHeadShadowsHue", -40.0}}},
    {"film breath", "filmBreathEnabled", {{"filmBreathProfileSelector", std::string("unstable_processing")}}},
    {"halation", "halationEnabled", {{"halationProfileSelector", std::string("night_lights")}}},
    {"bloom", "bloomCorrectionEnabled", {{"bloomProfileSelector", std::string("diffusion_half")}}},
    {"gate weave", "gateWeaveEnabled", {{"gateWeaveProfileSelector", std::string("worn_projector")}}},
    {"grain", "grainEnabled", {{"grainProfileSelector", std::string("pushed_35mm")}}},
    {"film damage", "filmDamageEnabled", {{"filmDamageGlobalPresetSelector", std::string("worn_release_print")}}},
    {"overscan",
     "overscanEnabled",
     {{"overscanGateSelector", std::string("film_gates_widescreen_35mm_185")}, {"overscanPerforationType", 1}}},
};

class ToolRender : public ::testing::Test {
public:
    void SetUp() override {
        instance = plugin.instance();
        ASSERT_TRUE(instance);
        ASSERT_FALSE(instance->press("allDisableButton"));
    }
    host::Image render(double time = 0.0) {
        host::Image output(chart.width(), chart.height());
        const Error error = instance->render(time, chart, output);
        EXPECT_FALSE(error) << error.message();
        return output;
    }
    void set(const std::string& name, const ParamValue& value) {
        const Error error = instance->set_value(name, value);
        ASSERT_FALSE(error) << name << ": " << error.message();
    }

    FramePlugin plugin{kAllToolsBundle};
    std::unique_ptr<host::Instance> instance;
    host::Image chart = render::make_test_chart(192, 108);
};

TEST_F(ToolRender, EachToolChangesTheChartOnlyWhileItIsOn) {
    const host::Image untouched = render();
    for (const ToolCase& each : tool_cases) {
        SCOPED_TRACE(each.tool);
        for (const auto& [name, value] : each.settings) set(name, value);
        EXPECT_EQ(largest_difference(render(), untouched), 0.0) << "settings alone change nothing";
        set(each.enabled, true);
        // Animated tools may rest on a frame; a few frames show them move.
        double changed = 0.0;
        for (double time = 1.0; time <= 12.0 && changed <= 1.0 / 255; ++time)
            changed = std::max(changed, largest_difference(render(time), untouched));
        EXPECT_GT(changed, 1.0 / 255) << "at least an 8-bit code value";
        set(each.enabled, false);
        EXPECT_EQ(largest_difference(render(), untouched), 0.0);
    }
}

// A static gate stands still: with grain, damage and gate weave off, frame
// after frame through the gate is the same picture, its edge and its
// perforations included, whatever else of the gate's settings moves.
TEST_F(ToolRender, AStaticGateGivesTheSameFrameEveryTime) {
    set("overscanEnabled", true);
    set("overscanGateChangingOn", true);  // "Static Gate"
    const host::Image first = render(1.0);
    for (double time = 2.0; time <= 6.0; ++time) EXPECT_EQ(largest_difference(render(time), first), 0.0) << time;
    // A lens zoom keyframed over the frames changes the picture's size only.
    set("overscanLensZoom", 70.0);
    const host::Image zoomed = render(7.0);
    set("overscanLensZoom", 80.0);
    render(8.0);
    set("overscanLensZoom", 70.0);
    EXPECT_EQ(largest_difference(render(9.0), zoomed), 0.0);
}

}  // namespace
}  // namespace velotone::testing
