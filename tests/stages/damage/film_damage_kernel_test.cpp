/*
 * Runs FilmDamageKernel on small pictures and checks both the pixels and the number of dispatches
 * spent. damage_state sets up the record, render runs one stage on a fresh queue and returns the
 * output with its dispatch count, and the tests compare these with the input picture. Jitter stays
 * off so that the patch counts, and with them the dispatches, can be predicted.
 */
#include <gtest/gtest.h>

#include "gpu/cpu/device.h"
#include "stages/damage/film_damage_kernel.h"
#include "stages/optics/effect_pictures.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::GpuQueue;
using testing::Image;

constexpr std::size_t W = 192, H = 108;

// A running total of the CPU queue behind the handle, so callers take a difference to get the cost
// of one run.
uint64_t dispatches(const GpuQueue& queue) { return cpu::queue_from_handle(queue.get())->dispatch_count(); }

// Film damage on, without jitter, with the damage types' amounts given
// (negative: the type is off).
State damage_state(float dust, float hair, float scratches) {
    State state;
    states::FilmDamage& damage = state.film_damage;
    damage.enabled = true;
    damage.amount_jitter = false;
    const float amounts[] = {dust, hair, scratches};
    // Bounded by the state's list and by the three amounts, so neither is read past its end.
    for (std::size_t i = 0; i < damage.damage_types.size() && i < 3; ++i) {
        // An amount of zero leaves the type enabled; only a negative one switches it off.
        damage.damage_types[i].enabled = amounts[i] >= 0.0f;
        damage.damage_types[i].amount.value = amounts[i];
    }
    return state;
}

struct Render {
    Image output;
    uint64_t dispatches = 0;
};

Render render(const State& state, const Image& picture) {
    GpuQueue queue;
    auto source = testing::upload(queue, picture);
    auto destination = testing::blank(queue, picture.width, picture.height);
    FilmDamageKernel stage(queue, state, nullptr, nullptr, true, testing::kernel_library());
    // Read after the upload and the construction of the stage, so dispatches made by those do not
    // count.
    const uint64_t before = dispatches(queue);
    stage.process(source, destination);
    // Braced initialisers are evaluated left to right, so the download comes before the second
    // reading of the counter.
    return {testing::download(destination), dispatches(queue) - before};
}

TEST(FilmDamageKernel, CopiesWhenThereIsNothingToDraw) {
    const Image picture = Image::pattern(W, H);
    State off = damage_state(8, 8, 8);
    off.film_damage.enabled = false;
    State empty = damage_state(8, 8, 8);
    empty.film_damage.damage_types.clear();
    State disabled = damage_state(-1, -1, -1);
    State unknown = damage_state(8, -1, -1);
    // The type stays enabled with amount 8, so its id alone keeps it from being drawn.
    unknown.film_damage.damage_types[0].id = "no-such-type";
    for (const State* state : {&off, &empty, &disabled, &unknown}) {
        const Render r = render(*state, picture);
        // The single dispatch is the copy: the destination has to receive the picture even when no
        // mark is drawn.
        EXPECT_EQ(r.dispatches, 1u);
        EXPECT_TRUE(testing::images_near(picture, r.output, 0.0f));
    }
}

TEST(FilmDamageKernel, DrawsEachEnabledTypeOverTheOnesBefore) {
    const Image picture = testing::flat(W, H, 0.6f);
    // Dust and hair at 4 patches: one pass each; scratches off.
    const Render both = render(damage_state(4, 4, -1), picture);
    // One pass for dust and one for hair leave no room for a separate copy, which would make
    // three.
    EXPECT_EQ(both.dispatches, 2u);
    EXPECT_FALSE(testing::images_near(picture, both.output, 0.0f));
    // Marks are dark on a positive: nothing gets lighter.
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) EXPECT_LE(both.output.pixels[i], picture.pixels[i] + 1e-6f);
}

// The record's total amount scales every type's count: 8 patches are two
// passes, halved one.
TEST(FilmDamageKernel, TotalAmountScalesTheCounts) {
    const Image picture = testing::flat(W, H, 0.5f);
    struct Case {
        float total_amount;
        uint64_t dispatches;
    };
    // From an amount of 8, a total of 0 keeps 8 patches (two passes), -50 leaves 4 (one) and 50
    // gives 12 (three), in line with four patches a pass.
    for (const Case& c : {Case{0, 2}, Case{-50, 1}, Case{50, 3}}) {
        State state = damage_state(8, -1, -1);
        state.film_damage.total_amount.value = c.total_amount;
        EXPECT_EQ(render(state, picture).dispatches, c.dispatches) << c.total_amount;
    }
}

TEST(FilmDamageKernel, OpacityZeroDrawsNothingAndTheStateStays) {
    const Image picture = Image::pattern(W, H);
    State state = damage_state(8, 8, 8);
    state.film_damage.opacity.value = 0;
    GpuQueue queue;
    auto source = testing::upload(queue, picture), destination = testing::blank(queue, W, H);
    FilmDamageKernel stage(queue, state, source, destination, true, testing::kernel_library());
    stage.process();
    EXPECT_TRUE(testing::images_near(picture, testing::download(destination), 0.0f));
    // The record's opacity of 0 must not leak into the types: after the run the stage still
    // reports the type's own opacity of 100 and amount of 8.
    EXPECT_EQ(stage.get_state().film_damage.damage_types[0].opacity.value, 100.0f);
    EXPECT_EQ(stage.get_state().film_damage.damage_types[0].amount.value, 8.0f);
}

}  // namespace
}  // namespace velotone
