#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <vector>

namespace velotone {

// A random, piecewise-linear signal over frames: keyframe values drawn
// uniformly in [min, max] every `period` frames, linearly interpolated, a
// fresh set of `length` intervals per cycle, each cycle starting from a
// fixed start value. With period jitter every frame holds a keyframe and
// each call takes a random segment length and amplitude factor.
class RandomTimeCurveProtocol {
public:
    virtual float get_min() const = 0;
    virtual float get_max() const = 0;
    // New settings; the curve restarts its cycle only when one changed.
    virtual void update(int32_t period, int32_t length, bool period_jitter, float min, float max) = 0;
    virtual void update(int32_t period, int32_t length, float min, float max) {
        update(period, length, false, min, max);
    }
    virtual void update(float min, float max) { update(1, 24, min, max); }
    // Advances one frame and returns its value.
    virtual float next() = 0;

protected:
    ~RandomTimeCurveProtocol() = default;
};

namespace impl {

// Runs f(engine) with the curve generator that every curve of the process
// shares: one 32-bit Mersenne Twister seeded from "/dev/urandom" when the
// library loads, guarded by a lock of its own so that curves of different
// instances may draw at once.
void with_curve_generator(const std::function<void(std::mt19937&)>& f);

// Keyframe values are drawn from `Distribution` over [min, max]; only the
// uniform real distribution of floats is used (one engine output per value).
template <class Distribution>
class RandomTimeCurveImpl : public RandomTimeCurveProtocol {
public:
    RandomTimeCurveImpl(int32_t period, int32_t length, bool period_jitter, float min, float max, float start_value);
    virtual ~RandomTimeCurveImpl() = default;

    // Shared lock: a reader never sees half an update.
    float get_min() const override;
    float get_max() const override;
    void update(int32_t period, int32_t length, bool period_jitter, float min, float max) override;
    using RandomTimeCurveProtocol::update;
    float next() override;

private:
    // A new cycle: period * length + period entries, the visited ones
    // keyframes, the first and the last the start value.
    void draw_table();

    float min_;
    float max_;
    float start_value_;
    int32_t period_;
    int32_t length_;
    int32_t frame_ = 0;
    int32_t segment_start_ = 0;
    std::vector<float> keyframes_;
    bool period_jitter_;
    mutable std::shared_mutex lock_;
};

extern template class RandomTimeCurveImpl<std::uniform_real_distribution<float>>;

}  // namespace impl

// The handle the time-curve holder keeps: forwards to its implementation.
class RandomTimeCurve : public RandomTimeCurveProtocol {
public:
    using Impl = impl::RandomTimeCurveImpl<std::uniform_real_distribution<float>>;

    // Periods and lengths below 1 are taken as 1.
    RandomTimeCurve(int32_t period, int32_t length, bool period_jitter, float min, float max, float start_value);
    virtual ~RandomTimeCurve() = default;

    float get_min() const override { return impl_->get_min(); }
    float get_max() const override { return impl_->get_max(); }
    void update(int32_t period, int32_t length, bool period_jitter, float min, float max) override {
        impl_->update(period, length, period_jitter, min, max);
    }
    void update(int32_t period, int32_t length, float min, float max) override {
        impl_->update(period, length, min, max);
    }
    void update(float min, float max) override { update(1, 24, min, max); }
    float next() override { return impl_->next(); }

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace velotone
