// The film damage stage on a UHD RGBA float frame, as a ratio to a plain
// parallel copy of the frame ("x_copy").
#include <benchmark/benchmark.h>

#include "gpu/texture_holder.h"
#include "stages/damage/film_damage_kernel.h"
#include "support/frame_copy.h"
#include "support/kernel_queue.h"

namespace velotone {
namespace {

std::shared_ptr<TextureHolder> frame_texture(const float* data) {
    TextureDesc desc;
    desc.width = bench::uhd_width;
    desc.height = bench::uhd_height;
    return TextureHolder::Make(bench::kernel_queue(), desc, data);
}

// The tool's defaults, switched on: dust, hair and scratches with their
// jittered counts. The repository and the patch textures are made before
// the timing starts, as they are after a render's first frames.
void FilmDamageDefaults(benchmark::State& state) {
    static const std::vector<float> frame = bench::uhd_frame();
    auto source = frame_texture(frame.data()), destination = frame_texture(nullptr);
    State record;
    record.film_damage.enabled = true;
    for (int warm = 0; warm < 8; ++warm)
        FilmDamageKernel(bench::kernel_queue(), record, source, destination, false, "").process();
    bench::RatioTimer timer(state, 3.0);
    for (auto _ : state) {
        timer.start();
        FilmDamageKernel(bench::kernel_queue(), record, source, destination, false, "").process();
        timer.stop();
    }
}
BENCHMARK(FilmDamageDefaults)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velotone

BENCHMARK_MAIN();
