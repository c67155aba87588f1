#pragma once

// Process-wide random engines shared by every render thread. Each engine
// sits behind its own mutex: a draw sequence holds the engine's lock from its
// first draw to its last, so draws of different threads never interleave
// inside the engine state.

#include <cmath>
#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <utility>
#include <variant>

namespace velotone::rng {

// One 32-bit seed from the system random device.
uint32_t system_seed();

// The largest float below 1: what a draw that rounds up to 1 becomes, so
// that a draw scaled by n never indexes n.
inline constexpr float below_one = 0x1.fffffep-1f;

// An engine of type E plus whatever distributions keep state between draws
// (the `Extra` record), under one mutex.
template <class E, class Extra = std::monostate>
class SharedEngine {
public:
    // The engine and its extra state, locked for as long as the Draw lives.
    class Draw {
    public:
        explicit Draw(SharedEngine& owner) : lock_(owner.mutex_), owner_(owner) {}
        E& engine() { return owner_.engine_; }
        Extra& extra() { return owner_.extra_; }

    private:
        std::unique_lock<std::mutex> lock_;
        SharedEngine& owner_;
    };

    explicit SharedEngine(uint32_t seed) : engine_(seed) {}

    // Locks the engine for one draw sequence.
    Draw lock() { return Draw(*this); }

private:
    std::mutex mutex_;
    E engine_;
    Extra extra_;
};

// (x1 + x2 * 2^32) / 2^64 of two consecutive 32-bit outputs, in single
// precision and below 1.
template <class E>
float unit_float_from_pair(E& engine) {
    const double x1 = double(uint32_t(engine())), x2 = double(uint32_t(engine()));
    const float f = float((x1 + x2 * 4294967296.0) * 0x1p-64);
    return f < 1.0f ? f : below_one;
}

// One 64-bit output converted to a float and scaled by 2^-64, below 1.
template <class E>
float unit_float(E& engine) {
    const float f = float(uint64_t(engine())) * 0x1p-64f;
    return f < 1.0f ? f : below_one;
}

// a + (b - a) u with u = unit_float.
template <class E>
float uniform_float(E& engine, float a, float b) {
    return a + (b - a) * unit_float(engine);
}

// A uniform integer in [a, b]: one value without a draw; otherwise outputs
// masked to the bit width of b - a + 1, drawn again until below that size.
template <class E>
uint64_t uniform_integer(E& engine, uint64_t a, uint64_t b) {
    if (b <= a) return a;
    const uint64_t range = b - a;  // size - 1
    uint64_t mask = range;
    for (int shift = 1; shift < 64; shift <<= 1) mask |= mask >> shift;
    for (;;) {
        const uint64_t v = uint64_t(engine()) & mask;
        if (v <= range) return a + v;
    }
}

// A normal distribution by the polar method, keeping its second value for
// the next draw.
class PolarNormal {
public:
    PolarNormal(float mean, float deviation) : mean_(mean), deviation_(deviation) {}

    template <class E>
    float operator()(E& engine) {
        if (kept_) return mean_ + deviation_ * *std::exchange(kept_, std::nullopt);
        for (;;) {
            const float p = 2.0f * unit_float(engine) - 1.0f;
            const float q = 2.0f * unit_float(engine) - 1.0f;
            const float s = p * p + q * q;
            if (s > 1.0f || s == 0.0f) continue;
            const float f = std::sqrt(-2.0f * std::log(s) / s);
            kept_ = q * f;
            return mean_ + deviation_ * p * f;
        }
    }

private:
    float mean_;
    float deviation_;
    std::optional<float> kept_;
};

}  // namespace velotone::rng
