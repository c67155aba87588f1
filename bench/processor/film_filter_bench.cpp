// The whole film filter of one UHD RGBA float frame, as the render
// processor runs it (upload, both chains, download), as a ratio to the
// parallel frame copy.
#include <benchmark/benchmark.h>

#include <vector>

#include "gpu/texture_holder.h"
#include "processor/film.h"
#include "processor/time_curve_holder.h"
#include "states/tool_mask.h"
#include "support/frame_copy.h"
#include "support/kernel_queue.h"

namespace velotone {
namespace {

constexpr uint32_t shipped_tool_mask = 8195;

const void* queue() { return bench::kernel_queue(); }

// The shipped identity's render State with every tool at its defaults.
void ShippedFilmFilter(benchmark::State& bench_state) {
    static const std::vector<float> frame = bench::uhd_frame();
    std::vector<float> result(frame.size());
    State state;
    set_presence_from_tool_mask(state, shipped_tool_mask);
    TimeCurveHolder curves;
    TextureDesc desc;
    desc.width = bench::uhd_width;
    desc.height = bench::uhd_height;
    bench::RatioTimer timer(bench_state, 10.0);
    for (auto _ : bench_state) {
        State render_state = state;
        curves.update(render_state);
        timer.start();
        auto source = TextureHolder::Make(queue(), desc, frame.data());
        auto destination = TextureHolder::Make(queue(), desc);
        processor::Film film(queue(), render_state);
        film.set_source(source);
        film.set_destination(destination);
        film.process();
        destination->get_contents(result.data(), result.size() * sizeof(float));
        timer.stop();
        benchmark::DoNotOptimize(result.data());
    }
}
BENCHMARK(ShippedFilmFilter)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velotone

BENCHMARK_MAIN();
