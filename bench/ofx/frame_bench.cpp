// The frame's own share of a render, at UHD RGBA float, as ratios to a
// plain parallel copy of the frame ("x_copy", with the transfers' "limit"):
// the transfers between host pictures and textures, the pass that makes the
// source finite and the upload that makes it finite on the way, and whole
// renders through the shipped bundle with the film chain that the State
// builds (no tool has a stage yet).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "host/bundle.h"
#include "host/host.h"
#include "host/instance.h"
#include "host/plugin.h"
#include "host/software_gpu.h"
#include "ofx/api/ofx_image_effect.h"
#include "ofx/finite_source.h"
#include "ofx/image_transfer.h"
#include "support/frame_copy.h"
#include "support/kernel_queue.h"

namespace velotone {
namespace {

using bench::RatioTimer;
using bench::uhd_height;
using bench::uhd_width;

const void* queue() { return bench::kernel_queue(); }

std::vector<float>& frame() {
    static std::vector<float> f = bench::uhd_frame();
    return f;
}

// The frame's rows stored bottom up (a negative pitch, as a host may hand
// them): the transfer kernels read and write them in place, last row first.
HostRows bottom_up_rows(float* pixels) {
    const std::ptrdiff_t pitch = std::ptrdiff_t(uhd_width * 16);
    return HostRows{reinterpret_cast<std::byte*>(pixels) + (uhd_height - 1) * pitch,
                    uhd_width,
                    uhd_height,
                    -pitch,
                    OFX::eBitDepthFloat,
                    false};
}

struct RowsUpload : Rgba2Texture {
    RowsUpload(bool half, const HostRows& rows, bool finite = false)
        : Rgba2Texture(queue(), "kernel_buffer_to_texture", false, "") {
        half_float_ = half;
        finite_ = finite;
        upload(rows);
    }
};

struct RowsDownload : RgbaFromTexture {
    RowsDownload(const HostRows& rows, const std::shared_ptr<TextureHolder>& texture, bool half)
        : RgbaFromTexture(queue(), rows, texture, half, "kernel_texture_to_buffer", false, "") {}
};

std::string layout_label(bool half, bool bottom_up) {
    return std::string(half ? "half" : "float") + (bottom_up ? ", bottom up" : "");
}

// The most a transfer may cost, in frame copies, by [half][bottom up]: set
// from side-by-side comparisons with the revision before (scripts/bench
// --against), about 10 % above the largest median the transfers reached.
// Rows stored bottom up cost about what packed rows cost.
constexpr double upload_limits[2][2] = {{0.75, 0.87}, {0.72, 0.75}};
constexpr double download_limits[2][2] = {{0.81, 0.80}, {0.68, 0.71}};

// Host pixels into a texture: full float packed rows copy directly, half
// float runs the conversion kernel.
void Upload(benchmark::State& state) {
    const bool half = state.range(0) != 0, bottom_up = state.range(1) != 0;
    RatioTimer timer(state, upload_limits[half][bottom_up]);
    for (auto _ : state) {
        timer.start();
        const auto frame_upload =
            bottom_up ? std::make_unique<RowsUpload>(half, bottom_up_rows(frame().data()))
                      : std::make_unique<Rgba2Texture>(queue(), frame().data(), uhd_width, uhd_height, false, half,
                                                       "kernel_buffer_to_texture", false, "");
        timer.stop();
        benchmark::DoNotOptimize(frame_upload->get_texture());
    }
    state.SetLabel(layout_label(half, bottom_up));
}
BENCHMARK(Upload)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// A texture into host pixels.
void Download(benchmark::State& state) {
    const bool half = state.range(0) != 0, bottom_up = state.range(1) != 0;
    const Rgba2Texture source(queue(), frame().data(), uhd_width, uhd_height, false, half, "kernel_buffer_to_texture",
                              false, "");
    std::vector<float> destination(frame().size());
    RatioTimer timer(state, download_limits[half][bottom_up]);
    for (auto _ : state) {
        timer.start();
        if (bottom_up)
            RowsDownload(bottom_up_rows(destination.data()), source.get_texture(), half);
        else
            RgbaFromTexture(queue(), destination.data(), source.get_texture(), false, half, "kernel_texture_to_buffer",
                            false, "");
        timer.stop();
        benchmark::DoNotOptimize(destination.data());
    }
    state.SetLabel(layout_label(half, bottom_up));
}
BENCHMARK(Download)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The uploaded source made finite: a read of every row, none of which
// holds a NaN or an infinity here.
void FiniteSourcePass(benchmark::State& state) {
    const bool half = state.range(0) != 0;
    const Rgba2Texture source(queue(), frame().data(), uhd_width, uhd_height, false, half, "kernel_buffer_to_texture",
                              false, "");
    const FiniteSource finite(queue());
    RatioTimer timer(state);
    for (auto _ : state) {
        timer.start();
        finite.apply(source.get_texture());
        timer.stop();
    }
    state.SetLabel(half ? "half" : "float");
}
BENCHMARK(FiniteSourcePass)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The render's upload: host pixels into a texture, every value made finite
// on the way.
void FiniteUpload(benchmark::State& state) {
    const bool half = state.range(0) != 0;
    RatioTimer timer(state);
    for (auto _ : state) {
        timer.start();
        const RowsUpload upload(half, HostRows::packed(frame().data(), uhd_width, uhd_height, false), true);
        timer.stop();
        benchmark::DoNotOptimize(upload.get_texture());
    }
    state.SetLabel(half ? "half" : "float");
}
BENCHMARK(FiniteUpload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One render of the shipped plug-in through the host stand-in: images in
// host memory or on the host's device, in either precision.
void ShippedRender(benchmark::State& state) {
    const bool device = state.range(0) != 0;
    const bool half = state.range(1) != 0;
    [[maybe_unused]] static const std::string home = [] {
        const auto folder = std::filesystem::temp_directory_path() / "velotone-frame-bench";
        std::filesystem::create_directories(folder);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
        return folder.string();
    }();
    host::HostOptions options;
    if (device) options.gpu = std::make_shared<host::SoftwareGpu>();
    host::Host host(options);
    auto bundle = host::Bundle::open(VELOTONE_SHIPPED_BUNDLE);
    if (!bundle) return state.SkipWithError(bundle.error().message().c_str());
    host::Plugin plugin(host, *(*bundle)->plugin(0), *bundle);
    if (plugin.prepare(kOfxImageEffectContextFilter)) return state.SkipWithError("the plug-in did not load");
    auto instance = plugin.create_instance(kOfxImageEffectContextFilter);
    if (!instance) return state.SkipWithError(instance.error().message().c_str());
    (*instance)->set_value("precisionComputation", std::string(half ? "half" : "normal"));

    host::Image source{int(uhd_width), int(uhd_height)}, output{int(uhd_width), int(uhd_height)};
    std::memcpy(source.data(), frame().data(), source.byte_size());
    RatioTimer timer(state);
    for (auto _ : state) {
        timer.start();
        const Error error = (*instance)->render(0.0, source, output);
        timer.stop();
        if (error) return state.SkipWithError(error.message().c_str());
    }
    state.SetLabel(std::string(device ? "host device, " : "host memory, ") + (half ? "half" : "float"));
    instance->reset();
}
BENCHMARK(ShippedRender)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace velotone

BENCHMARK_MAIN();
