// Frame-sized work of the GPU layer on the software device, each reported
// as a ratio to a plain parallel copy of the same UHD RGBA float frame
// ("x_copy"; "limit" is the ratio it must stay under).
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "gpu/kernels/blend_kernel.h"
#include "gpu/kernels/morph_kernel.h"
#include "gpu/kernels/pass_kernel.h"
#include "gpu/kernels/resample_kernel.h"
#include "gpu/kernels/unary_kernel.h"
#include "gpu/texture_holder.h"
#include "support/frame_copy.h"
#include "support/kernel_queue.h"

namespace velotone {
namespace {

using bench::RatioTimer;
using PF = TextureDesc::PixelFormat;

const void* queue() { return bench::kernel_queue(); }

// The defaults describe the full UHD float frame, so callers name only what differs, such as the
// half-float format or a smaller size.
TextureDesc frame_desc(PF format = PF::rgba32float, std::size_t w = bench::uhd_width,
                       std::size_t h = bench::uhd_height) {
    TextureDesc desc;
    desc.width = w;
    desc.height = h;
    desc.pixel_format = format;
    desc.type = TextureDesc::Type::i2D;
    return desc;
}

// Built on the first call and then shared by the benchmarks here, so they work on the same pixels.
// Nothing may write to it.
const std::vector<float>& frame() {
    static const std::vector<float> f = bench::uhd_frame();
    return f;
}

// Each call makes a texture of its own from the shared pixels, so two calls give two separate
// textures with equal contents.
std::shared_ptr<TextureHolder> frame_texture() { return TextureHolder::Make(queue(), frame_desc(), frame().data()); }

// Times kernel.process() per frame.
template <typename K>
void time_frames(benchmark::State& state, K& kernel, double limit) {
    // The caller has already built the kernel and its textures, so only process() falls between
    // start and stop.
    RatioTimer timer(state, limit);
    for (auto _ : state) {
        timer.start();
        kernel.process();
        timer.stop();
    }
}

void FrameCopy(benchmark::State& state) {
    // The vector zeroes its elements here, so the first touch of its memory is not charged to the
    // first timed copy.
    std::vector<float> destination(bench::uhd_floats);
    // This times the reference copy against itself, so a ratio far from 1 points to noise on the
    // machine. It has no limit for that reason.
    RatioTimer timer(state);
    for (auto _ : state) {
        timer.start();
        bench::parallel_frame_copy(frame().data(), destination.data(), bench::uhd_width, bench::uhd_height);
        timer.stop();
        benchmark::DoNotOptimize(destination.data());
    }
}
BENCHMARK(FrameCopy)->Unit(benchmark::kMillisecond);

void Upload(benchmark::State& state) {
    RatioTimer timer(state, 1.2);
    for (auto _ : state) {
        timer.start();
        // The span covers creating the texture as well as filling it. The texture is released at
        // the end of the loop body, after stop().
        auto texture = TextureHolder::Make(queue(), frame_desc(), frame().data());
        timer.stop();
        benchmark::DoNotOptimize(texture.get());
    }
}
BENCHMARK(Upload)->Unit(benchmark::kMillisecond);

void Download(benchmark::State& state) {
    auto texture = frame_texture();
    std::vector<float> destination(bench::uhd_floats);
    RatioTimer timer(state, 1.2);
    for (auto _ : state) {
        timer.start();
        // The length is in bytes, hence the 4 for each float: 3840 x 2160 x 4 channels are
        // 33,177,600 floats, or 132,710,400 bytes.
        benchmark::DoNotOptimize(texture->get_contents(destination.data(), destination.size() * 4));
        timer.stop();
    }
}
BENCHMARK(Download)->Unit(benchmark::kMillisecond);

// Float frame into half floats and back, through the pass kernel.
void PassIntoHalf(benchmark::State& state) {
    auto source = frame_texture();
    auto half = TextureHolder::Make(queue(), frame_desc(PF::rgba16float));
    PassKernel pass(queue(), source, half);
    time_frames(state, pass, 2.0);
}
BENCHMARK(PassIntoHalf)->Unit(benchmark::kMillisecond);

void PassOutOfHalf(benchmark::State& state) {
    auto half = TextureHolder::Make(queue(), frame_desc(PF::rgba16float));
    // An untimed pass fills the half-float texture first, so that the timed one reads picture
    // values and not a texture that was never written.
    PassKernel(queue(), frame_texture(), half).process();
    auto destination = TextureHolder::Make(queue(), frame_desc());
    PassKernel pass(queue(), half, destination);
    time_frames(state, pass, 2.0);
}
BENCHMARK(PassOutOfHalf)->Unit(benchmark::kMillisecond);

void Blend(benchmark::State& state) {
    // Two textures with equal pixels, so that the blend reads two separate frames for the one it
    // writes.
    auto source = frame_texture(), overlay = frame_texture();
    auto destination = TextureHolder::Make(queue(), frame_desc());
    BlendKernel blend(queue(), source, destination, overlay, nullptr, 0.5f, 0, 1);
    time_frames(state, blend, 1.5);
}
BENCHMARK(Blend)->Unit(benchmark::kMillisecond);

void GaussianBlurRadius(benchmark::State& state) {
    const float radius = float(state.range(0));
    auto source = frame_texture();
    auto destination = TextureHolder::Make(queue(), frame_desc());
    GaussianBlur blur(queue(), source, destination, std::array<float, 4>{radius, radius, radius, radius},
                      ChannelsTransform{}, 0, 0.001f);
    // Only radius 40 has a limit; radius 17 passes 0.0. The exact comparison holds because 40
    // converts to float without rounding.
    time_frames(state, blur, radius == 40 ? 25.0 : 0.0);
}
BENCHMARK(GaussianBlurRadius)->Arg(17)->Arg(40)->Unit(benchmark::kMillisecond);

// OpenCV on the same float frame. Radius 17: the very taps the blur uses
// (39, full size, edge replicated). Radius 40: the same Gaussian (sigma 20)
// at full size, which is what the reduced planes stand for.
void OpenCvGaussian(benchmark::State& state) {
    const float radius = float(state.range(0));
    // cv::Mat takes rows before columns, so height comes first. It wraps the shared frame without
    // copying, and its constructor wants a non-const pointer; the cast is sound only while the
    // filters just read the source.
    cv::Mat source(int(bench::uhd_height), int(bench::uhd_width), CV_32FC4, const_cast<float*>(frame().data()));
    cv::Mat destination(source.size(), source.type());
    std::vector<float> taps;
    gaussian_blur_weights(0, taps, std::any(GaussianBlurOptions{{radius, 0, 0, 0}, 0.001f}));
    // The matrix points into taps, so taps must neither be resized nor go away before the loop
    // ends.
    const cv::Mat kernel(1, int(taps.size()), CV_32F, taps.data());
    RatioTimer timer(state);
    for (auto _ : state) {
        timer.start();
        // Radius 17 passes the same taps for rows and columns. Radius 40 leaves them unused: the
        // size (0, 0) lets OpenCV derive the kernel size from sigma, 40 * 0.5 = 20.
        if (radius <= 17)
            cv::sepFilter2D(source, destination, CV_32F, kernel, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
        else
            cv::GaussianBlur(source, destination, cv::Size(0, 0), radius * 0.5, radius * 0.5, cv::BORDER_REPLICATE);
        timer.stop();
        benchmark::DoNotOptimize(destination.data);
    }
}
BENCHMARK(OpenCvGaussian)->Arg(17)->Arg(40)->Unit(benchmark::kMillisecond);

void BicubicToHalfSize(benchmark::State& state) {
    auto source = frame_texture();
    // Half of each side is a quarter of the pixels, 1920 x 1080, but the ratio is still taken to a
    // copy of the full frame.
    auto destination =
        TextureHolder::Make(queue(), frame_desc(PF::rgba32float, bench::uhd_width / 2, bench::uhd_height / 2));
    ResampleKernel resample(queue(), source, destination, 1);
    time_frames(state, resample, 2.0);
}
BENCHMARK(BicubicToHalfSize)->Unit(benchmark::kMillisecond);

// Morph can be any kernel with this five-argument constructor and a process() method. Both
// instances share the arguments and the limit, so their ratios compare directly.
template <typename Morph>
void Morphology(benchmark::State& state) {
    auto source = frame_texture();
    auto destination = TextureHolder::Make(queue(), frame_desc());
    Morph kernel(queue(), source, destination, 5, 1);
    time_frames(state, kernel, 6.0);
}
// Name() replaces the name made from the template expression, so reports and filters see
// DilateRadius5. The 5 is plain text and must be kept in step with the argument in Morphology.
BENCHMARK(Morphology<DilateKernel>)->Name("DilateRadius5")->Unit(benchmark::kMillisecond);
BENCHMARK(Morphology<ErodeKernel>)->Name("ErodeRadius5")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velotone

BENCHMARK_MAIN();
