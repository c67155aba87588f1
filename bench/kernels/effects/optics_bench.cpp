// The optical effects on a UHD RGBA float frame, as ratios to a plain
// parallel copy of the frame ("x_copy"); "limit" is the ratio each stage
// must stay within.
#include <benchmark/benchmark.h>

#include <memory>

#include "gpu/texture_holder.h"
#include "kernels/effects/ca_reduction_kernel.h"
#include "kernels/effects/film_bloom_kernel.h"
#include "kernels/effects/gate_weave_kernel.h"
#include "kernels/effects/halation_kernel.h"
#include "kernels/effects/vignette_kernel.h"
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

// Runs a stage built as (queue, State, source, destination, wait, path) from
// a UHD frame into another, `limit` times the copy allowed.
template <typename Stage>
void run_stage(benchmark::State& bench_state, const State& state, double limit) {
    auto source = frame_texture(true);
    auto destination = frame_texture(false);
    Stage stage(queue(), state, nullptr, nullptr, false, "");
    RatioTimer timer(bench_state, limit);
    for (auto _ : bench_state) {
        timer.start();
        stage.process(source, destination);
        timer.stop();
    }
}

void GateWeave(benchmark::State& bench_state) {
    State state;
    state.gate_weave.scale = 0.984f;
    state.gate_weave.translate_x = 0.0011f;
    state.gate_weave.translate_y = -0.0007f;
    state.gate_weave.angle = 0.002f;
    run_stage<GateWeaveKernel>(bench_state, state, 2.0);
}
BENCHMARK(GateWeave)->Unit(benchmark::kMillisecond);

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
