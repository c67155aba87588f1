#pragma once

// The yardstick of every benchmark: a plain parallel copy of one UHD RGBA
// 32-bit float frame (rows split over the threads, memcpy per row). Each
// benchmark reports its time per frame as a ratio to this copy, measured in
// the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <vector>

namespace velotone::bench {

inline constexpr std::size_t uhd_width = 3840;
inline constexpr std::size_t uhd_height = 2160;
inline constexpr std::size_t uhd_floats = uhd_width * uhd_height * 4;

// A UHD frame of varied values in 0..1.
std::vector<float> uhd_frame();

// The copy: `height` rows of `width` RGBA float pixels.
void parallel_frame_copy(const float* source, float* destination, std::size_t width, std::size_t height);

// Seconds of one copy of a UHD frame: the best of several runs, measured
// once per process.
double frame_copy_seconds();

// Times the loop body per iteration; at the end reports "x_copy" (time per
// frame over the copy's) and "limit" (the allowed ratio, when given).
class RatioTimer {
public:
    explicit RatioTimer(benchmark::State& state, double limit = 0.0) : state_(state), limit_(limit) {}
    ~RatioTimer();
    void start() { begin_ = std::chrono::steady_clock::now(); }
    void stop() { total_ += std::chrono::steady_clock::now() - begin_; }

private:
    benchmark::State& state_;
    double limit_;
    std::chrono::steady_clock::time_point begin_;
    std::chrono::steady_clock::duration total_{};
};

}  // namespace velotone::bench
