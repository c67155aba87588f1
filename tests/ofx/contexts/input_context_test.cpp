/*
 * Sets the input tool's parameters on a plugin instance and compares the State assembled from them
 * with what the parameters ask for. The source space has to arrive with its whole record, the
 * compensations with their values at the asked time, and the defringe not at all where its
 * parameters are absent. The last test takes the context out of the instance and hands it a State
 * of its own, to tell what assembling a State writes from what a parameter change writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ofx/contexts/context_plugins.h"
#include "ofx/contexts/input_context.h"
#include "processor/stream_input.h"

namespace velotone::testing {
namespace {

using Strings = std::vector<std::string>;

// The chosen entry of the source list reaches the State whole; an id that
// names no entry gives the default entry. The list's default entry is the
// reference the chain compares with.
TEST(InputContext, WritesTheChosenSourceSpace) {
    ContextPlugin shipped;
    auto instance = shipped.instance();
    ASSERT_TRUE(instance);
    const processor::video::StreamInputPlugin sources;  // the host settings the load step made
    ASSERT_EQ(sources.size(), 5u);
    for (const char* id :
         {"rec_709_g22", "rec_2020_g22", "apple_gamma", "aces_cct_ap1", "cineon_log", "no_such_space"}) {
        SCOPED_TRACE(id);
        ASSERT_FALSE(instance->set_value("inputSource", std::string(id)));
        const states::Input input = assembled_state(*instance).input;
        const StreamSpace& expected = sources.get(sources.find_index_by_id(id));
        // The id is spelled out because the expected entry comes from a lookup with the same
        // unknown id. This line pins the fallback to rec_709_g22, and the comparisons below then
        // cover the rest of that entry.
        EXPECT_EQ(input.space.id, std::string(id) == "no_such_space" ? "rec_709_g22" : id);
        EXPECT_EQ(input.space.name, expected.name);
        EXPECT_EQ(input.space.type, expected.type);
        EXPECT_EQ(input.space.expandable, expected.expandable);
        EXPECT_EQ(input.space.transform_func.is_identity, expected.transform_func.is_identity);
        EXPECT_EQ(input.space.transform_lut.is_identity, expected.transform_lut.is_identity);
        EXPECT_EQ(input.space.transform_lut.forward.data, expected.transform_lut.forward.data);
        // The reference must not follow the chosen source: it stays the default entry in each
        // pass.
        EXPECT_EQ(input.reference_space.id, "rec_709_g22");
        EXPECT_TRUE(input.enabled);
    }
}

// Exposure is stored in quarters of the slider (over delim 4); temperature
// and tint as they are; all at the render time.
TEST(InputContext, WritesTheCompensationsAtTheRenderTime) {
    ContextPlugin shipped;
    auto instance = shipped.instance();
    ASSERT_TRUE(instance);
    ASSERT_FALSE(instance->set_key("cameraExposureComp", 0.0, 2.0));
    ASSERT_FALSE(instance->set_key("cameraExposureComp", 10.0, -3.0));
    ASSERT_FALSE(instance->set_key("inputTemperature", 0.0, -100.0));
    ASSERT_FALSE(instance->set_key("inputTemperature", 10.0, 100.0));
    ASSERT_FALSE(instance->set_value("inputTint", 40.0));
    // Time 8 lies between the keys and shows linear interpolation. Exposure goes from 2 to -3, so
    // it is 2 - 0.8 * 5 = -2 there, stored as -2 / 4 = -0.5; temperature is -100 + 0.8 * 200 = 60.
    const struct {
        double time;
        float compensation;
        float temperature;
    } cases[] = {{0.0, 0.5f, -100.0f}, {10.0, -0.75f, 100.0f}, {8.0, -0.5f, 60.0f}};
    for (const auto& each : cases) {
        const states::Input input = assembled_state(*instance, each.time).input;
        EXPECT_FLOAT_EQ(input.camera.exposure.compensation, each.compensation) << each.time;
        EXPECT_FLOAT_EQ(input.wb.temperature.value, each.temperature) << each.time;
        // Tint has no keys, so its one value holds at each of the times.
        EXPECT_EQ(input.wb.tint.value, 40.0f);
    }
    ASSERT_FALSE(instance->press("allDisableButton"));
    EXPECT_FLOAT_EQ(assembled_state(*instance, 0.0).input.camera.exposure.compensation, 0.5f)
        << "disabling every tool keeps the compensations";
}

// The shipped identity has no defringe: none of it reaches the chain.
TEST(InputContext, WithoutTheDefringeParametersNoneOfItRuns) {
    ContextPlugin shipped;
    auto instance = shipped.instance();
    ASSERT_TRUE(instance);
    // The parameter does not exist on the instance, which is more than being hidden.
    EXPECT_FALSE(instance->param("cameraCAReductionAmount"));
    const states::CAReduction without = assembled_state(*instance).input.ca_reduction;
    EXPECT_FALSE(without.present);
    EXPECT_EQ(without.amount.value, 0.0f);
    EXPECT_FALSE(without.enabled);
    // The details stay at 50 although nothing runs, so a non-zero value here is no sign of a
    // defringe; the present flag is.
    EXPECT_EQ(without.details.value, 50.0f);
}

TEST(InputContext, FilmCompressionMayRunBehindEveryColourSpaceSource) {
    ContextPlugin shipped;
    auto instance = shipped.instance();
    ASSERT_TRUE(instance);
    auto& input = context_of<ofx::InputContext>(*instance);
    State state;
    // Starts as false, so that the true expected below can only have been written by update_state.
    state.film.compression_enabled = false;
    EXPECT_TRUE(input.update_state(state, render_at(0.0)).film.compression_enabled);
    const OFX::InstanceChangedArgs edit = user_edit();
    // A marker that the instance's own tint parameter was not set to. It would be lost if
    // changed_param copied the parameters into the State.
    state.input.wb.tint.value = 33.0f;
    EXPECT_EQ(input.changed_param(state, edit, "cameraExposureComp").input.wb.tint.value, 33.0f)
        << "a change writes nothing into the State";
}

}  // namespace
}  // namespace velotone::testing
