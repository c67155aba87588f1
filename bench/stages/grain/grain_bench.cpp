// The grain stages on a UHD RGBA float frame, as ratios to a plain parallel
// copy of the frame ("x_copy").
#include <benchmark/benchmark.h>

#include "gpu/texture_holder.h"
#include "stages/grain/film_grain_kernel.h"
#include "stages/grain/scan_grain_kernel.h"
#include "support/frame_copy.h"
#include "support/kernel_queue.h"

namespace velotone {
namespace {

using bench::RatioTimer;

std::shared_ptr<TextureHolder> frame_texture(bool filled) {
    static const std::vector<float> frame = bench::uhd_frame();
    TextureDesc desc;
    desc.width = bench::uhd_width;
    desc.height = bench::uhd_height;
    return TextureHolder::Make(bench::kernel_queue(), desc, filled ? frame.data() : nullptr);
}

// Generator and resampler of the default record: a 5511 x 3100 half-float
// grain field laid over the frame in place.
void FilmGrainGeneratorAndResampler(benchmark::State& state) {
    const State record;
    auto frame = frame_texture(true);
    FilmGrainKernel stage(bench::kernel_queue(), record, frame, frame, false, "");
    auto grain = stage.get_grain_texture_desc().make(bench::kernel_queue());
    const FilmGrainOptions options = stage.get_options();
    RatioTimer timer(state, 10.0);
    for (auto _ : state) {
        timer.start();
        FilmGrainGenerator(bench::kernel_queue(), options, frame, grain, false, "").process();
        impl::FilmGrainKernelImpl(bench::kernel_queue(), record, false, frame, frame, grain, nullptr, false, "")
            .process();
        timer.stop();
    }
}
BENCHMARK(FilmGrainGeneratorAndResampler)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole stage: optical-resolution pass, grain texture, generator,
// resampler.
void FilmGrainStage(benchmark::State& state) {
    auto source = frame_texture(true), destination = frame_texture(false);
    FilmGrainKernel stage(bench::kernel_queue(), State{}, source, destination, false, "");
    RatioTimer timer(state);
    for (auto _ : state) {
        timer.start();
        stage.process();
        timer.stop();
    }
}
BENCHMARK(FilmGrainStage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scan grain pass of the default record, in place.
void ScanGrainPass(benchmark::State& state) {
    auto frame = frame_texture(true);
    ScanGrainKernel stage(bench::kernel_queue(), State{}, frame, frame, false, "");
    RatioTimer timer(state, 4.0);
    for (auto _ : state) {
        timer.start();
        stage.execute([&](CommandEncoder& encoder) { return stage.bind_grain_pass(encoder); });
        timer.stop();
    }
}
BENCHMARK(ScanGrainPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole scan grain stage: optical-resolution pass and grain pass.
void ScanGrainStage(benchmark::State& state) {
    auto source = frame_texture(true), destination = frame_texture(false);
    ScanGrainKernel stage(bench::kernel_queue(), State{}, source, destination, false, "");
    RatioTimer timer(state);
    for (auto _ : state) {
        timer.start();
        stage.process();
        timer.stop();
    }
}
BENCHMARK(ScanGrainStage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velotone

BENCHMARK_MAIN();
