// Single kernels of the halation, bloom and blur stages on frame-sized data,
// as ratios to a plain parallel copy of a UHD RGBA float frame ("x_copy").
// CPU time is the whole process's (the device's worker threads); run on one
// processor (taskset) for figures that others' load disturbs least.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "gpu/channels_arguments.h"
#include "gpu/function.h"
#include "gpu/kernels/fast_blur_arguments.h"
#include "gpu/kernels/unary_kernel_arguments.h"
#include "gpu/memory_holder.h"
#include "gpu/texture_holder.h"
#include "stages/optics/halation_bloom_mixer_arguments.h"
#include "support/frame_copy.h"
#include "support/half_float.h"
#include "support/kernel_queue.h"

namespace velotone {
namespace {

using bench::RatioTimer;
using PF = TextureDesc::PixelFormat;

const void* queue() { return bench::kernel_queue(); }

constexpr std::size_t working_width = 1920, working_height = 1080;

// A texture of the size and format, holding the UHD frame's first pixels.
std::shared_ptr<TextureHolder> texture(std::size_t width, std::size_t height, PF format) {
    static const std::vector<float> frame = bench::uhd_frame();
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.pixel_format = format;
    if (format == PF::rgba32float) return TextureHolder::Make(queue(), desc, frame.data());
    std::vector<uint16_t> halves(4 * width * height);
    kernels::float_to_half_row(frame.data(), halves.data(), halves.size());
    return TextureHolder::Make(queue(), desc, halves.data());
}

std::shared_ptr<MemoryHolder> floats(const std::vector<float>& values) {
    return MemoryHolder::Make(queue(), values.data(), values.size() * sizeof(float), 1);
}

// Times `execute` of the kernel with the arguments that `bind` sets.
void time_kernel(benchmark::State& state, const char* name,
                 const std::function<CommandEncoder::Size(CommandEncoder&)>& bind) {
    const Function function(queue(), name, true, "");
    RatioTimer timer(state, 100.0);
    for (auto _ : state) {
        timer.start();
        function.execute(bind);
        timer.stop();
    }
}

// Both layers (half floats, as the mixer's stage makes them) on a UHD frame.
void HalationBloomMixer(benchmark::State& state) {
    const auto source = texture(bench::uhd_width, bench::uhd_height, PF::rgba32float);
    const auto destination = texture(bench::uhd_width, bench::uhd_height, PF::rgba32float);
    const auto bloom = texture(bench::uhd_width, bench::uhd_height, PF::rgba16float);
    const auto halation = texture(bench::uhd_width, bench::uhd_height, PF::rgba16float);
    namespace mixer = args::halation_bloom_mixer;
    time_kernel(state, mixer::kernel, [&](CommandEncoder& e) {
        e.set(source, mixer::source);
        e.set(destination, mixer::destination);
        e.set(bloom, mixer::bloom_layer);
        e.set(halation, mixer::halation_layer);
        e.set(true, mixer::bloom_enabled);
        e.set(true, mixer::halation_enabled);
        e.set(false, mixer::bloom_view);
        e.set(false, mixer::halation_view);
        return CommandEncoder::Size{bench::uhd_width, bench::uhd_height, 1};
    });
}
BENCHMARK(HalationBloomMixer)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The line convolution along rows (x = 1) and columns (x = 0) of a working
// size RGBA float picture, nine tap pairs.
void FastBlurLine(benchmark::State& state) {
    const auto source = texture(working_width, working_height, PF::rgba32float);
    const auto destination = texture(working_width, working_height, PF::rgba32float);
    const auto weights = floats({0.2f, 0.15f, 0.1f, 0.07f, 0.05f, 0.03f, 0.02f, 0.01f, 0.005f});
    const auto offsets = floats({0.5f, 2.4f, 4.4f, 6.4f, 8.4f, 10.4f, 12.4f, 14.4f, 16.4f});
    namespace fb = args::fast_blur;
    const std::array<float, 2> direction = state.range(0) ? std::array{1.0f, 0.0f} : std::array{0.0f, 1.0f};
    time_kernel(state, fb::kernel, [&](CommandEncoder& e) {
        e.set(source, fb::input);
        e.set(destination, fb::output);
        e.set(weights, fb::weights);
        e.set(offsets, fb::offsets);
        e.set(9, fb::taps);
        e.set(direction, fb::direction);
        return CommandEncoder::Size{working_width, working_height, 1};
    });
}
BENCHMARK(FastBlurLine)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The separable Gaussian passes on a working-size plane, 39 taps.
void PlaneConvolution(benchmark::State& state, const char* name) {
    const std::size_t pixels = working_width * working_height;
    std::vector<float> plane(pixels), taps(39);
    for (std::size_t i = 0; i < pixels; ++i) plane[i] = float(i % 997) / 997.0f;
    for (std::size_t k = 0; k < taps.size(); ++k) taps[k] = std::exp(-0.01f * float((k - 19) * (k - 19)));
    const auto input = floats(plane), output = floats(plane), weights = floats(taps);
    namespace uk = args::unary_kernel;
    time_kernel(state, name, [&](CommandEncoder& e) {
        e.set(input, uk::input);
        e.set(output, uk::output);
        e.set(int32_t(working_width), uk::width);
        e.set(int32_t(working_height), uk::height);
        e.set(weights, uk::taps);
        e.set(int32_t(taps.size()), uk::count);
        e.set(0, uk::mode);
        e.set(0, uk::channel);
        return CommandEncoder::Size{working_width, working_height, 1};
    });
}
BENCHMARK_CAPTURE(PlaneConvolution, Horizontal, args::unary_kernel::horizontal_kernel)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(PlaneConvolution, Vertical, args::unary_kernel::vertical_kernel)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The plane arguments at `slots`: plane, its size, channel 1, range 2 with
// b = 1, clamped, and the direction.
void bind_plane(CommandEncoder& e, const args::channels::PlaneSlots& slots, const std::shared_ptr<MemoryHolder>& plane,
                std::size_t pw, std::size_t ph, int32_t direction) {
    e.set(plane, slots.plane);
    e.set(int32_t(pw), slots.width);
    e.set(int32_t(ph), slots.height);
    e.set(1, slots.channel);
    e.set(2.0f, slots.a);
    e.set(1.0f, slots.b);
    e.set(1u, slots.c);
    e.set(direction, slots.direction);
    e.set(0, slots.type);
}

// One channel of a working-size float picture into a plane of the same
// size (divisor 1) or a quarter of its width and height (4), and back.
void ChannelSplit(benchmark::State& state) {
    const std::size_t pw = working_width / state.range(0), ph = working_height / state.range(0);
    const auto source = texture(working_width, working_height, PF::rgba32float);
    const auto plane = floats(std::vector<float>(pw * ph));
    namespace split = args::channels::split;
    time_kernel(state, split::kernel, [&](CommandEncoder& e) {
        e.set(source, split::source);
        bind_plane(e, split::plane, plane, pw, ph, 0);
        return CommandEncoder::Size{pw, ph, 1};
    });
}
BENCHMARK(ChannelSplit)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void ChannelMerge(benchmark::State& state) {
    const std::size_t pw = working_width / state.range(0), ph = working_height / state.range(0);
    const auto picture = texture(working_width, working_height, PF::rgba32float);
    std::vector<float> values(pw * ph);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = float(i % 251) / 251.0f;
    const auto plane = floats(values);
    namespace merge = args::channels::merge;
    time_kernel(state, merge::kernel, [&](CommandEncoder& e) {
        e.set(picture, merge::source);
        e.set(picture, merge::destination);
        bind_plane(e, merge::plane, plane, pw, ph, 1);
        return CommandEncoder::Size{working_width, working_height, 1};
    });
}
BENCHMARK(ChannelMerge)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
}  // namespace velotone

BENCHMARK_MAIN();
