// The monitoring stages on a UHD RGBA float frame, reported as a ratio to a
// plain parallel copy of the frame ("x_copy").
#include <benchmark/benchmark.h>

#include "gpu/texture_holder.h"
#include "overlay/clipping_colors_kernel.h"
#include "overlay/false_colors_kernel.h"
#include "overlay/overlay_images.h"
#include "overlay/overlay_kernel.h"
#include "stages/optics/edges_detector.h"
#include "support/frame_copy.h"
#include "support/kernel_queue.h"

namespace velotone {
namespace {

using bench::RatioTimer;

const void* queue() { return bench::kernel_queue(); }

std::shared_ptr<TextureHolder> frame_texture(bool filled) {
    static const std::vector<float> frame = bench::uhd_frame();
    TextureDesc desc;
    desc.width = bench::uhd_width;
    desc.height = bench::uhd_height;
    return TextureHolder::Make(queue(), desc, filled ? frame.data() : nullptr);
}

template <typename Run>
void time_frames(benchmark::State& state, Run&& run) {
    RatioTimer timer(state);
    for (auto _ : state) {
        timer.start();
        run();
        timer.stop();
    }
}

// As the chain runs it: a new stage per frame; with the legend, the stage
// fits both legend pictures to the frame.
void FalseColors(benchmark::State& state) {
    auto source = frame_texture(true), destination = frame_texture(false);
    overlay::gradient_cache().get_texture(queue(), 1);
    overlay::scale_cache().get_texture(queue(), 1);
    const bool legend = state.range(0) != 0;
    time_frames(state, [&] {
        FalseColorsKernel stage(queue(), {legend}, source, nullptr);
        stage.process(source, destination);
    });
}
BENCHMARK(FalseColors)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The legend's scale picture composed over the frame by the image overlay:
// the window of its fit that the drawn panel reaches.
void OverlayImage(benchmark::State& state) {
    auto source = frame_texture(true), destination = frame_texture(false);
    OverlayKernel stage(queue(), source, destination, nullptr, {}, 1);
    stage.set_image(overlay::scale_cache().get_texture(queue(), 1), overlay::scale_cache());
    time_frames(state, [&] { stage.process(); });
}
BENCHMARK(OverlayImage)->Unit(benchmark::kMillisecond);

void ClippingColors(benchmark::State& state) {
    auto source = frame_texture(true), destination = frame_texture(false);
    ClippingColorsKernel stage(queue(), source, destination, {5.0f / 255.0f, 250.0f / 255.0f});
    time_frames(state, [&] { stage.process(); });
}
BENCHMARK(ClippingColors)->Unit(benchmark::kMillisecond);

// The bloom stage's defaults and the aberration stage's fixed options.
void EdgesDetect(benchmark::State& state) {
    auto source = frame_texture(true), destination = frame_texture(false);
    const float details = float(state.range(0)) / 100.0f;
    EdgesDetector detector(queue(), {details, 2.0f, 3.0f, 4.0f}, source, destination);
    time_frames(state, [&] { detector.process(); });
}
BENCHMARK(EdgesDetect)->Arg(100)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velotone

BENCHMARK_MAIN();
