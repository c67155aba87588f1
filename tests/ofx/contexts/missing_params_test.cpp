// What each context writes for parameters a host does not have: a context
// without an effect (the describe side) fetches none.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ofx/contexts/bloom_context.h"
#include "ofx/contexts/blur_context.h"
#include "ofx/contexts/context_plugins.h"
#include "ofx/contexts/halation_context.h"
#include "ofx/contexts/monitor_colors_context.h"
#include "ofx/contexts/output_context.h"
#include "ofx/contexts/vignette_context.h"

namespace velotone::testing {
namespace {

// The null effect leaves the context no parameter set to fetch from. The result is held by the
// base type so that contexts of different classes fit into one table.
template <class Context>
std::shared_ptr<ofx::EffectContext> without_parameters() {
    return std::make_shared<Context>(8195, 8192, nullptr, nullptr);
}

// A State whose every written field differs from what the contexts write
// without their parameters.
State marked_state() {
    State state;
    state.output.false_colors.enabled = true;
    state.output.clipping_colors.enabled = true;
    state.output.opacity.value = 12.0f;
    state.blur.enabled = true;
    state.blur.gang = false;
    state.blur.r_radius.value = 9.0f;
    state.vignette_options.enabled = true;
    state.vignette_options.mask_view.mode = true;
    state.vignette_options.position.in_progress = true;
    state.vignette_options.position.coord = {0.5f, 0.5f};
    state.vignette_options.exposure.value = 1.0f;
    return state;
}

// Each context runs alone on a fresh marked State, and the same fields are compared for each of
// them. A context that wrote into another tool's record would therefore fail here too: the output
// context may change the opacity, but the blur radius of 9 must come through.
TEST(MissingParameters, EachContextKeepsOrSetsWhatItsToolNeeds) {
    const struct {
        const char* title;
        std::shared_ptr<ofx::EffectContext> context;
        // Applied to a second marked State to build the expected one, so a row names just the
        // fields its context may change. An empty function means that none of the compared fields
        // may change. For the output context the opacity goes from 12 to the maximum of its own
        // record.
        std::function<void(State&)> expected;  // from the marked State
    } cases[] = {
        {"monitor colours keep both flags", without_parameters<ofx::MonitorColorsContext>(), [](State&) {}},
        {"output: full impact", without_parameters<ofx::OutputContext>(),
         [](State& s) { s.output.opacity.value = s.output.opacity.max; }},
        {"blur keeps its record", without_parameters<ofx::BlurContext>(), [](State&) {}},
        {"vignette: off and no mask view", without_parameters<ofx::VignetteContext>(),
         [](State& s) {
             // Position and exposure are left out on purpose of this list: the vignette goes off,
             // but its coord of 0.5, 0.5 and its exposure of 1 must survive.
             s.vignette_options.enabled = false;
             s.vignette_options.mask_view.mode = false;
             s.vignette_options.position.in_progress = false;
         }},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.title);
        // With no parameters to read, the render time has no influence on the values expected
        // below.
        const State written = each.context->update_state(marked_state(), render_at(3.0));
        State expected = marked_state();
        each.expected(expected);
        EXPECT_EQ(written.output.false_colors.enabled, expected.output.false_colors.enabled);
        EXPECT_EQ(written.output.clipping_colors.enabled, expected.output.clipping_colors.enabled);
        EXPECT_EQ(written.output.opacity.value, expected.output.opacity.value);
        EXPECT_EQ(written.blur.enabled, expected.blur.enabled);
        EXPECT_EQ(written.blur.gang, expected.blur.gang);
        EXPECT_EQ(written.blur.r_radius.value, expected.blur.r_radius.value);
        EXPECT_EQ(written.vignette_options.enabled, expected.vignette_options.enabled);
        EXPECT_EQ(written.vignette_options.mask_view.mode, expected.vignette_options.mask_view.mode);
        EXPECT_EQ(written.vignette_options.position.in_progress, expected.vignette_options.position.in_progress);
        EXPECT_EQ(written.vignette_options.position.coord, expected.vignette_options.position.coord);
        EXPECT_EQ(written.vignette_options.exposure.value, expected.vignette_options.exposure.value);
    }
}

// Without its switches bloom keeps the mask view the record holds and is
// off; halation is off and shows no mask view.
TEST(MissingParameters, BloomKeepsItsMaskViewHalationClearsIt) {
    // Both records start switched on with their mask view showing, so that a cleared flag can be
    // told from one left alone.
    State state;
    state.bloom_options.enabled = true;
    state.bloom_options.mask_view.mode = true;
    state.halation_options.enabled = true;
    state.halation_options.mask_view.mode = true;
    // The context is a temporary that ends with this statement, so the resulting State is kept by
    // value.
    const State bloom = ofx::BloomContext(0xffff, 0, nullptr, nullptr).update_state(state, render_at(3.0));
    EXPECT_TRUE(bloom.bloom_options.mask_view.mode);
    EXPECT_FALSE(bloom.bloom_options.enabled);
    // Starts again from the original State and not from the bloom result, which keeps the two
    // checks independent.
    const State halation = ofx::HalationContext(0xffff, 0, nullptr, nullptr, false).update_state(state, render_at(3.0));
    EXPECT_FALSE(halation.halation_options.mask_view.mode);
    EXPECT_FALSE(halation.halation_options.enabled);
}

}  // namespace
}  // namespace velotone::testing
