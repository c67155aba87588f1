// Colour tables on a UHD RGBA float frame, each reported as a ratio to a
// plain parallel copy of the same frame ("x_copy"; "limit" is the ratio it
// must stay under): a 65^3 table read from a Cube file and applied, and the
// stream transform of a space with a transfer curve and of ACEScct each
// way. Also the time to read
// a 65^3 Cube file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <sstream>
#include <string>

#include "clut/cube_reader.h"
#include "clut/stream_tables.h"
#include "clut/stream_transform.h"
#include "gpu/texture_holder.h"
#include "support/frame_copy.h"
#include "support/kernel_queue.h"

namespace velotone {
namespace {

using bench::RatioTimer;

const void* queue() { return bench::kernel_queue(); }

std::shared_ptr<TextureHolder> frame_texture() {
    static const std::vector<float> frame = bench::uhd_frame();
    TextureDesc desc;
    desc.width = bench::uhd_width;
    desc.height = bench::uhd_height;
    return TextureHolder::Make(queue(), desc, frame.data());
}

// A 65^3 Cube file of a smooth colour transform in which every channel
// depends on all three.
const std::string& cube_text() {
    static const std::string text = [] {
        std::ostringstream out;
        out.precision(7);
        out << "TITLE \"benchmark\"\nLUT_3D_SIZE 65\n";
        for (int b = 0; b < 65; ++b)
            for (int g = 0; g < 65; ++g)
                for (int r = 0; r < 65; ++r) {
                    const double x = r / 64.0, y = g / 64.0, z = b / 64.0;
                    out << 0.8 * x + 0.15 * y * y + 0.05 * z << ' ' << 0.1 * x + 0.8 * std::sqrt(y) + 0.1 * z << ' '
                        << 0.05 * x + 0.15 * y + 0.8 * z * z << '\n';
                }
        return out.str();
    }();
    return text;
}

void time_transform(benchmark::State& state, const StreamSpace& space, int32_t direction, double limit) {
    const auto source = frame_texture();
    const auto destination = frame_texture();
    StreamTransform transform(queue(), source, destination, space, direction, 1.0f);
    transform.process();  // uploads the table once
    RatioTimer timer(state, limit);
    for (auto _ : state) {
        timer.start();
        transform.process();
        timer.stop();
    }
}

void CubeTableApplied(benchmark::State& state) {
    std::istringstream stream(cube_text());
    CubeLutData data;
    parse_cube(stream, data);
    StreamSpace space;
    space.id = "benchmark_cube";
    space.transform_lut.is_identity = false;
    space.transform_lut.forward = {true, int32_t(data.size), 4, data.rows.data()};
    time_transform(state, space, 0, 3.0);
}
BENCHMARK(CubeTableApplied)->Unit(benchmark::kMillisecond)->UseRealTime();

void StreamTransformCurve(benchmark::State& state) {
    StreamSpace space;
    space.id = "apple_gamma";
    space.transform_func.is_identity = false;
    space.transform_func.params_a = {true, {1.1111112f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f}};
    time_transform(state, space, 1, 2.0);
}
BENCHMARK(StreamTransformCurve)->Unit(benchmark::kMillisecond)->UseRealTime();

// ACEScct out of the working encoding (0) and into it (1): its view curve,
// evaluated by the kernel, the way out from the table's value.
void StreamTransformAcesCct(benchmark::State& state) {
    StreamSpace space;
    space.id = "aces_cct_ap1";
    space.transform_lut = named_table_pair(NamedTablePair::aces_cct);
    time_transform(state, space, int32_t(state.range(0)), 3.0);
}
BENCHMARK(StreamTransformAcesCct)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void CubeFileRead(benchmark::State& state) {
    for (auto _ : state) {
        std::istringstream stream(cube_text());
        CubeLutData data;
        parse_cube(stream, data);
        benchmark::DoNotOptimize(data.rows.data());
    }
}
BENCHMARK(CubeFileRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velotone

BENCHMARK_MAIN();
