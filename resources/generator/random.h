#pragma once

// Deterministic random numbers and smooth noise for the image generator.
// Everything here is plain integer and double arithmetic, so a seed gives
// the same pictures with every compiler and standard library.

#include <cmath>
#include <cstdint>
#include <string_view>

namespace velotone::imagegen {

// 64-bit mixing function of SplitMix64.
constexpr uint64_t mix(uint64_t value) {
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

// The seed of picture `index` of the family `name`.
constexpr uint64_t seed_of(std::string_view name, uint64_t index) {
    uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a over the name
    for (char c : name) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    }
    return mix(hash ^ mix(index));
}

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        state_ += 0x9e3779b97f4a7c15ull;
        return mix(state_);
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    // Uniform integer in [low, high].
    int integer(int low, int high) { return low + static_cast<int>(uniform() * (high - low + 1)); }
    bool chance(double probability) { return uniform() < probability; }
    // Standard normal (Box-Muller).
    double normal() {
        const double u = 1.0 - uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * uniform());
    }

private:
    uint64_t state_;
};

// Value noise: random values in [-1, 1] on an integer lattice, joined by a
// smooth (C1) interpolation. Lattice values come from hashing the lattice
// point, so the noise needs no tables.
class Noise {
public:
    explicit Noise(uint64_t seed) : seed_(seed) {}

    double operator()(double x) const {
        const double cell = std::floor(x);
        const double t = smooth(x - cell);
        const auto i = static_cast<int64_t>(cell);
        return lerp(lattice(i, 0), lattice(i + 1, 0), t);
    }

    double operator()(double x, double y) const {
        const double cx = std::floor(x);
        const double cy = std::floor(y);
        const double tx = smooth(x - cx);
        const double ty = smooth(y - cy);
        const auto i = static_cast<int64_t>(cx);
        const auto j = static_cast<int64_t>(cy);
        const double top = lerp(lattice(i, j), lattice(i + 1, j), tx);
        const double bottom = lerp(lattice(i, j + 1), lattice(i + 1, j + 1), tx);
        return lerp(top, bottom, ty);
    }

private:
    static double smooth(double t) { return t * t * (3.0 - 2.0 * t); }
    static double lerp(double a, double b, double t) { return a + (b - a) * t; }
    double lattice(int64_t i, int64_t j) const {
        const uint64_t h =
            mix(seed_ ^ mix(static_cast<uint64_t>(i) * 0x9e3779b97f4a7c15ull + static_cast<uint64_t>(j)));
        return static_cast<double>(h >> 11) * 0x1.0p-52 - 1.0;
    }

    uint64_t seed_;
};

}  // namespace velotone::imagegen
