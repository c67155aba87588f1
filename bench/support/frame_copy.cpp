/*
 * Times a parallel row-by-row copy of a generated frame and reports other work as a ratio to it.
 * Each stop() ends the interval begun by start(), then times one copy with the benchmark's clock
 * paused. The two minima are kept separately and divided in the destructor, so they may come from
 * different iterations.
 */
#include "support/frame_copy.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <cstring>

namespace velotone::bench {

std::vector<float> uhd_frame() {
    std::vector<float> frame(uhd_floats);
    // Repeatable steps of 0.001: i = 1 leaves 761, giving 0.761; the largest possible value is
    // 0.999.
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = float((i * 2654435761u) % 1000) / 1000.0f;
    return frame;
}

void parallel_frame_copy(const float* source, float* destination, std::size_t width, std::size_t height) {
    const std::size_t row = width * 4;
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, height), [&](const tbb::blocked_range<std::size_t>& r) {
        for (std::size_t y = r.begin(); y < r.end(); ++y)
            std::memcpy(destination + y * row, source + y * row, row * sizeof(float));
    });
}

double time_frame_copy() {
    // Both buffers are static, so allocation and filling happen once, before the clock is read.
    static const std::vector<float> source = uhd_frame();
    static std::vector<float> destination(uhd_floats);
    const auto begin = std::chrono::steady_clock::now();
    parallel_frame_copy(source.data(), destination.data(), uhd_width, uhd_height);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void RatioTimer::start() { begin_ = std::chrono::steady_clock::now(); }

void RatioTimer::stop() {
    best_work_ = std::min(best_work_, std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count());
    state_.PauseTiming();
    best_copy_ = std::min(best_copy_, time_frame_copy());
    state_.ResumeTiming();
}

RatioTimer::~RatioTimer() {
    if (state_.iterations() == 0 || best_copy_ >= 1e9) return;
    state_.counters["x_copy"] = best_work_ / best_copy_;
    if (limit_ > 0.0) state_.counters["limit"] = limit_;
}

}  // namespace velotone::bench
