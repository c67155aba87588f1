// The optical effects on a UHD RGBA float frame (and the resampling ones on
// the half-float frame of the render chain too), as ratios to a plain
// parallel copy of the frame ("x_copy"); "limit" is the ratio each stage
// must stay within.
#include <benchmark/benchmark.h>

#include <memory>

#include "gpu/texture_holder.h"
#include "stages/optics/ca_reduction_kernel.h"
#include "stages/optics/film_bloom_kernel.h"
#include "stages/optics/gate_weave_kernel.h"
#include "stages/optics/halation_bloom_mixer.h"
#include "stages/optics/halation_kernel.h"
#include "stages/optics/transform_kernel.h"
#include "stages/optics/vignette_kernel.h"
#include "support/frame_copy.h"
#include "support/half_float.h"
#include "support/kernel_queue.h"

namespace velotone {
namespace {

using bench::RatioTimer;

const void* queue() { return bench::kernel_queue(); }

using Format = TextureDesc::PixelFormat;

std::shared_ptr<TextureHolder> frame_texture(bool filled, Format format = Format::rgba32float) {
    static const std::vector<float> frame = bench::uhd_frame();
    static const std::vector<uint16_t> halves = [] {
        std::vector<uint16_t> h(frame.size());
        kernels::float_to_half_row(frame.data(), h.data(), frame.size());
        return h;
    }();
    TextureDesc desc;
    desc.width = bench::uhd_width;
    desc.height = bench::uhd_height;
    desc.pixel_format = format;
    const void* data = format == Format::rgba16float ? static_cast<const void*>(halves.data()) : frame.data();
    return TextureHolder::Make(queue(), desc, filled ? data : nullptr);
}

// Runs the stage that make(source, destination) builds from a UHD frame of
// `format` into another, `limit` times the copy allowed. Each run hands the
// stage its source and destination, as the chain's filter does: a stage
// that writes its own destination member (bloom) takes it only so.
template <typename Make>
void run_made_stage(benchmark::State& bench_state, const Make& make, Format format, double limit) {
    auto source = frame_texture(true, format);
    auto destination = frame_texture(false, format);
    auto stage = make(source, destination);
    RatioTimer timer(bench_state, limit);
    for (auto _ : bench_state) {
        timer.start();
        stage.process(source, destination);
        timer.stop();
    }
}

// Runs a stage built as (queue, State, source, destination, wait, path).
template <typename Stage>
void run_stage(benchmark::State& bench_state, const State& state, double limit, Format format = Format::rgba32float) {
    run_made_stage(
        bench_state,
        [&](const auto& source, const auto& destination) {
            return Stage(queue(), state, source, destination, false, "");
        },
        format, limit);
}

State weaving_gate() {
    State state;
    state.gate_weave.scale = 0.984f;
    state.gate_weave.translate_x = 0.0011f;
    state.gate_weave.translate_y = -0.0007f;
    state.gate_weave.angle = 0.002f;
    return state;
}

void GateWeave(benchmark::State& bench_state) { run_stage<GateWeaveKernel>(bench_state, weaving_gate(), 2.0); }
BENCHMARK(GateWeave)->Unit(benchmark::kMillisecond);

void GateWeaveHalf(benchmark::State& bench_state) {
    run_stage<GateWeaveKernel>(bench_state, weaving_gate(), 2.0, Format::rgba16float);
}
BENCHMARK(GateWeaveHalf)->Unit(benchmark::kMillisecond);

void TransformHalf(benchmark::State& bench_state) {
    const TransformKernel::Options options{{0.01f, -0.02f}, 0.05f, {1.1f, 1.1f}};
    run_made_stage(
        bench_state,
        [&](const auto& source, const auto& destination) {
            return TransformKernel(queue(), options, source, destination, false, "");
        },
        Format::rgba16float, 2.0);
}
BENCHMARK(TransformHalf)->Unit(benchmark::kMillisecond);

void WarpHalf(benchmark::State& bench_state) {
    const WarpCorners corners{0.02f, 0.01f, 0.0f, 0.02f, 0.03f, 0.0f, 0.0f, 0.01f};
    run_made_stage(
        bench_state,
        [&](const auto& source, const auto& destination) {
            return WarpKernel(queue(), corners, source, destination, false, "");
        },
        Format::rgba16float, 2.0);
}
BENCHMARK(WarpHalf)->Unit(benchmark::kMillisecond);

void Halation(benchmark::State& bench_state) {
    State state;
    state.halation_options.enabled = true;
    run_stage<HalationKernel>(bench_state, state, 15.0);
}
BENCHMARK(Halation)->Unit(benchmark::kMillisecond);

void Bloom(benchmark::State& bench_state) {
    State state;
    state.bloom_options.enabled = true;
    run_stage<FilmBloomKernel>(bench_state, state, 15.0);
}
BENCHMARK(Bloom)->Unit(benchmark::kMillisecond);

// Both effects from one source and their mix, as the chain runs them.
void Mixer(benchmark::State& bench_state) {
    State state;
    state.halation_options.enabled = true;
    state.bloom_options.enabled = true;
    run_stage<HalationBloomMixer>(bench_state, state, 30.0);
}
BENCHMARK(Mixer)->Unit(benchmark::kMillisecond);

void CAReduction(benchmark::State& bench_state) {
    State state;
    state.input.ca_reduction.enabled = true;
    run_stage<CAReductionKernel>(bench_state, state, 10.0);
}
BENCHMARK(CAReduction)->Unit(benchmark::kMillisecond);

void Vignette(benchmark::State& bench_state) { run_stage<VignetteKernel>(bench_state, State{}, 1.5); }
BENCHMARK(Vignette)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velotone

BENCHMARK_MAIN();
