/*
 * Produces random, piecewise-linear values frame by frame from a table of keyframes. next()
 * interpolates between two entries and moves the frame counter on; draw_table() refills the table
 * as a cycle starts, and update() forces a refill by clearing it. The curve's own lock is taken
 * first and the shared generator's lock inside it, so code running under the generator's lock must
 * not reach for a curve's.
 */
#include "processor/random_time_curve.h"

#include <algorithm>

namespace velotone {

namespace {

// The curve generator, seeded once when the library is loaded. Curves of
// different instances render on different host threads, so every draw takes
// the generator's lock.
struct CurveGenerator {
    std::random_device device{"/dev/urandom"};
    // Members are initialised in declaration order, so the device must stay above the engine it
    // seeds.
    std::mt19937 engine{device()};
    std::mutex mutex;
};

CurveGenerator generator;

int32_t at_least_one(int32_t value) { return std::max<int32_t>(value, 1); }

}  // namespace

namespace impl {

void with_curve_generator(const std::function<void(std::mt19937&)>& f) {
    std::lock_guard lock(generator.mutex);
    f(generator.engine);
}

template <class Distribution>
RandomTimeCurveImpl<Distribution>::RandomTimeCurveImpl(int32_t period, int32_t length, bool period_jitter, float min,
                                                       float max, float start_value)
    : min_(min),
      max_(max),
      start_value_(start_value),
      period_(at_least_one(period)),
      length_(at_least_one(length)),
      period_jitter_(period_jitter) {}

template <class Distribution>
float RandomTimeCurveImpl<Distribution>::get_min() const {
    std::shared_lock lock(lock_);
    return min_;
}

template <class Distribution>
float RandomTimeCurveImpl<Distribution>::get_max() const {
    std::shared_lock lock(lock_);
    return max_;
}

template <class Distribution>
void RandomTimeCurveImpl<Distribution>::update(int32_t period, int32_t length, bool period_jitter, float min,
                                               float max) {
    std::unique_lock lock(lock_);
    // NaN on either side counts as a change.
    const bool changed = !(min == min_) || !(max == max_) || period_jitter != period_jitter_;
    if (changed) {
        min_ = min;
        max_ = max;
    }
    period_jitter_ = period_jitter;
    const int32_t old_period = period_;
    period_ = at_least_one(period);
    // Clamped before the comparison, so passing 0 repeatedly matches the stored 1 and does not
    // restart the curve.
    length = at_least_one(length);
    if (length != length_) {
        length_ = length;
        keyframes_.clear();
    } else if (period_ != old_period || changed) {
        keyframes_.clear();
    }
}

// The caller holds the curve's lock exclusively. With period 4 and length 3, no jitter, the table
// has 16 entries: entry 0 is the start value, 4, 8 and 12 are drawn, and the rest stay 0 and are
// not read.
template <class Distribution>
void RandomTimeCurveImpl<Distribution>::draw_table() {
    const std::size_t period = std::size_t(period_);
    const std::size_t n = period * std::size_t(length_) + period;
    keyframes_.assign(n, 0.0f);
    const std::size_t stride = period_jitter_ ? 1 : period;
    // The distribution requires its lower bound first, so swapped limits are put in order.
    Distribution keyframe(std::min(min_, max_), std::max(min_, max_));
    with_curve_generator([&](std::mt19937& engine) {
        for (std::size_t i = stride; i < n - 1; i += stride) keyframes_[i] = keyframe(engine);
    });
    keyframes_.front() = start_value_;
    // The last entry is a keyframe only when the stride reaches it.
    if ((n - 1) % stride == 0) keyframes_.back() = start_value_;
    frame_ = 0;
    segment_start_ = 0;
}

template <class Distribution>
float RandomTimeCurveImpl<Distribution>::next() {
    static Distribution unit(0.0f, 1.0f);
    std::unique_lock lock(lock_);
    const int64_t cycle = int64_t(period_) * int64_t(length_);
    if (frame_ >= cycle || frame_ == 0 || keyframes_.empty()) draw_table();
    float c0 = 1.0f, c1 = 1.0f;
    if (period_jitter_) {
        with_curve_generator([&](std::mt19937& engine) {
            c0 = unit(engine);
            c1 = unit(engine);
        });
    }
    // Without jitter c0 is 1 and the step is the whole period; with period 10 and c0 0.37 it is 3.
    // No step exceeds the period, so the segment start plus the step stays within period * length,
    // inside the table.
    const int32_t step = int32_t(float(period_) * c0);
    if (frame_ != 0 && frame_ % period_ == 0) segment_start_ += step;
    const float a = keyframes_[std::size_t(segment_start_)];
    const float b = keyframes_[std::size_t(segment_start_) + std::size_t(step)];
    const int32_t f = frame_++;
    const int32_t segment_start = segment_start_;
    // With a step of 0, a and b are the same entry and the result is a; the period just keeps the
    // division defined.
    const int32_t span = step != 0 ? step : period_;
    lock.unlock();
    // With period 4 and no jitter, frame 6 has segment start 4, so t is 0.5, halfway between
    // entries 4 and 8.
    const float t = float(f - segment_start) / float(span);
    return (c1 * t) * (b - a) + a;
}

template class RandomTimeCurveImpl<std::uniform_real_distribution<float>>;

}  // namespace impl

RandomTimeCurve::RandomTimeCurve(int32_t period, int32_t length, bool period_jitter, float min, float max,
                                 float start_value)
    : impl_(std::make_shared<Impl>(period, length, period_jitter, min, max, start_value)) {}

}  // namespace velotone
