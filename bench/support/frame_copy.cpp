#include "support/frame_copy.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <cstring>

namespace velotone::bench {

std::vector<float> uhd_frame() {
    std::vector<float> frame(uhd_floats);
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

double frame_copy_seconds() {
    static const double seconds = [] {
        const std::vector<float> source = uhd_frame();
        std::vector<float> destination(uhd_floats);
        double best = 1e9;
        for (int i = 0; i < 30; ++i) {
            const auto begin = std::chrono::steady_clock::now();
            parallel_frame_copy(source.data(), destination.data(), uhd_width, uhd_height);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
            best = std::min(best, took.count());
        }
        return best;
    }();
    return seconds;
}

RatioTimer::~RatioTimer() {
    if (state_.iterations() == 0) return;
    const double per_frame = std::chrono::duration<double>(total_).count() / double(state_.iterations());
    state_.counters["x_copy"] = per_frame / frame_copy_seconds();
    if (limit_ > 0.0) state_.counters["limit"] = limit_;
}

}  // namespace velotone::bench
