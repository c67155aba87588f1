// The fast blur on a UHD RGBA float frame, reported as a ratio to a plain
// parallel copy of the frame ("x_copy"), beside OpenCV's separable filter
// with the same kernel at full size.
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "gpu/kernels/fast_blur.h"
#include "gpu/kernels/unary_kernel.h"
#include "gpu/texture_holder.h"
#include "support/frame_copy.h"
#include "support/kernel_queue.h"

namespace velotone {
namespace {

using bench::RatioTimer;

const void* queue() { return bench::kernel_queue(); }

const std::vector<float>& frame() {
    static const std::vector<float> f = bench::uhd_frame();
    return f;
}

std::shared_ptr<TextureHolder> frame_texture(const float* data = nullptr) {
    TextureDesc desc;
    desc.width = bench::uhd_width;
    desc.height = bench::uhd_height;
    return TextureHolder::Make(queue(), desc, data);
}

// Radius 3: 3 pairs; 24: 17 pairs, the widest at full size; 24.05 and 100:
// steps 2 and 8 with 9 pairs.
void FastBlurRadius(benchmark::State& state) {
    const float radius = float(state.range(0)) / 100.0f;
    auto source = frame_texture(frame().data());
    auto destination = frame_texture();
    FastBlur blur(queue(), source, destination, FastBlur::Mode(state.range(1)), false, radius);
    RatioTimer timer(state);
    for (auto _ : state) {
        timer.start();
        blur.process();
        timer.stop();
    }
}
BENCHMARK(FastBlurRadius)
    ->Args({300, 0})
    ->Args({2400, 0})
    ->Args({2405, 0})
    ->Args({10000, 0})
    ->Args({2400, 1})
    ->Unit(benchmark::kMillisecond);

// OpenCV with the full-size kernel that radius 24 samples (67 taps).
void OpenCvSeparableRadius24(benchmark::State& state) {
    cv::Mat source(int(bench::uhd_height), int(bench::uhd_width), CV_32FC4, const_cast<float*>(frame().data()));
    cv::Mat destination(source.size(), source.type());
    std::vector<float> taps;
    const float x = 24.0f / 1.4142135f;
    make_gaussian_weights(taps, 4 * int(std::ceil(x)) - 1, 2.0f * x / 3.0f);
    const cv::Mat kernel(1, int(taps.size()), CV_32F, taps.data());
    RatioTimer timer(state);
    for (auto _ : state) {
        timer.start();
        cv::sepFilter2D(source, destination, CV_32F, kernel, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
        timer.stop();
        benchmark::DoNotOptimize(destination.data);
    }
}
BENCHMARK(OpenCvSeparableRadius24)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velotone

BENCHMARK_MAIN();
