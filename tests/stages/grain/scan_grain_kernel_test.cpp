/*
 * Checks the scan grain stage, which runs a resolution pass and then a single grain pass that
 * makes its noise and lays it over the picture. Arguments are read back from a recording encoder
 * through bind_grain_pass, which also returns the size to dispatch. Rendered pictures are judged
 * by statistics, because the noise changes with every run, and the pass count comes from the
 * queue's dispatch counter.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gpu/cpu/device.h"
#include "stages/grain/scan_grain_arguments.h"
#include "stages/grain/scan_grain_kernel.h"
#include "stages/grain/tone_cases.h"
#include "stages/optics/effect_pictures.h"
#include "support/recording_encoder.h"

namespace velotone {
namespace {

using testing::GpuQueue;
using testing::Image;
using testing::RecordingEncoder;
namespace sg = args::scan_grain;

// A new stage is built for each call and receives its textures through process.
Image render(const GpuQueue& queue, const State& state, const Image& picture) {
    auto source = testing::upload(queue, picture);
    auto destination = testing::blank(queue, picture.width, picture.height);
    ScanGrainKernel stage(queue, state, nullptr, nullptr, true, testing::kernel_library());
    stage.process(source, destination);
    return testing::download(destination);
}

TEST(ScanGrainKernel, BindsTheRecordsArgumentsAndANewRandomValue) {
    GpuQueue queue;
    // The frame size matters here: at 1280 wide, the bound grain size is 2.4 * 1280 / 1920 = 1.6.
    auto destination = testing::blank(queue, 1280, 720);
    ScanGrainKernel stage(queue, State{}, destination, destination, true, testing::kernel_library());
    RecordingEncoder first, second;
    const CommandEncoder::Size size = stage.bind_grain_pass(first);
    // Binding the same stage twice shows that the random value is drawn per binding, not once per
    // stage.
    stage.bind_grain_pass(second);
    EXPECT_EQ(size.width, 1280u);
    EXPECT_EQ(size.height, 720u);
    EXPECT_EQ(first.texture(sg::source.index), destination);
    EXPECT_EQ(first.texture(sg::destination.index), destination);
    EXPECT_NEAR(first.floats(sg::size.index)[0], 1.6f, 1e-5f);
    // Half the 0.3408 that the film grain resampler binds for the same default record.
    EXPECT_NEAR(first.floats(sg::amount.index)[0], 0.1704f, 1e-5f);
    EXPECT_NEAR(first.floats(sg::shadows.index)[0], 0.57f, 1e-5f);
    EXPECT_NEAR(first.floats(sg::midtones.index)[0], 0.7775f, 1e-5f);
    EXPECT_NEAR(first.floats(sg::highlights.index)[0], 0.57f, 1e-5f);
    EXPECT_FLOAT_EQ(first.floats(sg::cluster_size.index)[0], 1.6f);
    EXPECT_EQ(first.ints(sg::coloured.index)[0], 1);
    EXPECT_FLOAT_EQ(first.floats(sg::color.index)[0], 0.5f);
    EXPECT_FLOAT_EQ(first.floats(sg::rotation.index)[0], 1.0f);
    for (const RecordingEncoder* e : {&first, &second}) {
        EXPECT_GE(e->floats(sg::random.index)[0], 0.0f);
        EXPECT_LT(e->floats(sg::random.index)[0], 1.0f);
    }
    EXPECT_NE(first.floats(sg::random.index)[0], second.floats(sg::random.index)[0]);
}

TEST(ScanGrainKernel, NoiseOverFlatGreyHasZeroMeanAndChangesEveryFrame) {
    GpuQueue queue;
    const Image grey = testing::flat(192, 192, 0.5f);
    const Image first = render(queue, State{}, grey), second = render(queue, State{}, grey);
    for (int c = 0; c < 3; ++c) {
        const testing::Moments m = testing::moments(first, c);
        EXPECT_GT(m.deviation, 0.001) << c;
        // The allowed shift of the mean is a tenth of the noise's own deviation, so it stays
        // strict when the noise is weak.
        EXPECT_LT(std::fabs(m.mean - 0.5), 0.1 * m.deviation) << c;
    }
    EXPECT_EQ(testing::moments(first, 3).deviation, 0.0);
    EXPECT_LT(std::fabs(testing::correlation(first, 1, second, 1)), 0.1);
}

TEST(ScanGrainKernel, NoiseIsWeightedByTone) {
    GpuQueue queue;
    const auto run = [&](const State& state, const Image& picture) { return render(queue, state, picture); };
    // The default record will do here, since this stage dispatches no separate generator that
    // would fill a canvas-sized texture.
    testing::expect_grain_follows_tone(run, State{});
}

// The resolution pass runs whatever its radius: at radius 0 the fast blur
// copies (one dispatch) before the grain pass.
TEST(ScanGrainKernel, ResolutionPassRunsEvenAtRadiusZero) {
    GpuQueue queue;
    State state;
    // Type 1 selects the fast blur. With the low bound at 0 and the slider at its minimum, the
    // radius becomes exactly 0.
    state.grain_options.resolution_type = 1;
    state.grain_options.resolution_factor.low = 0.0f;
    state.grain_options.resolution_factor.value = state.grain_options.resolution_factor.min;
    auto source = testing::upload(queue, testing::flat(32, 32, 0.5f));
    ScanGrainKernel stage(queue, state, source, testing::blank(queue, 32, 32), true, testing::kernel_library());
    EXPECT_EQ(stage.get_resolution_radius(), 0.0f);
    const uint64_t before = cpu::queue_from_handle(queue.get())->dispatch_count();
    stage.process();
    // One copy and one grain pass. Skipping the copy would give 1 and leave the grain pass without
    // a picture in the destination.
    EXPECT_EQ(cpu::queue_from_handle(queue.get())->dispatch_count() - before, 2u);
}

}  // namespace
}  // namespace velotone
