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

// Seconds of one copy of a UHD frame, timed now.
double time_frame_copy();

// Times the work between start() and stop() and, after each stop, one frame
// copy, so that both see the same load on the machine. At the end it reports
// "x_copy", the best time of the work over the best time of the copy, and
// "limit", the allowed ratio when one is given.
class RatioTimer {
public:
    explicit RatioTimer(benchmark::State& state, double limit = 0.0) : state_(state), limit_(limit) {}
    ~RatioTimer();
    void start();
    void stop();

private:
    benchmark::State& state_;
    double limit_;
    std::chrono::steady_clock::time_point begin_;
    double best_work_ = 1e9;
    double best_copy_ = 1e9;
};

}  // namespace velotone::bench
