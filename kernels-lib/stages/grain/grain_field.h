#pragma once

// The random field and the tonal weighting shared by the film grain and the
// scan grain kernels.
//
// The field is a sum of octaves of value noise: every octave hashes the
// corners of a square lattice (spacing `spacing` pixels, turned by its own
// angle and shifted by a per-frame offset) into three uniform values in
// (-1, 1), one per colour layer, and blends the four corners of a pixel's
// cell with smoothstep weights. Successive octaves grow by the cluster
// factor, so fine grains gather into larger clumps; the lattices of the
// octaves are turned against each other, so no direction is preferred. The
// corner hash (an integer mixer over the row added to a per-column start)
// has no period within the 32-bit lattice, so the field never repeats: it is
// generated, not tiled.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gpu/cpu/kernel_abi.h"
#include "support/arguments.h"
#include "support/pixel_lanes.h"
#include "support/vector_clones.h"

namespace velotone::kernels::grain {

using namespace velotone::cpu::abi;

// Standard deviation of one octave: the smoothstep blend of four uniform
// values on (-1, 1) (variance 1/3 each) has variance
// 1/3 * (1 - 2 E[s (1 - s)])^2 = 1/3 * (26/35)^2 over a cell.
inline constexpr float octave_deviation = 0.4289433f;
// Angle between the lattices of successive octaves (the golden angle).
inline constexpr float octave_turn = 2.3999632f;

// `v` when it is finite, else `fallback`: bound values are never trusted.
inline float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Three 32-bit hashes of a lattice point and a seed.
struct Hash3 {
    uint32_t x, y, z;
};
[[gnu::always_inline]] inline Hash3 hash3(uint32_t x, uint32_t y, uint32_t z) {
    x = x * 1664525u + 1013904223u;
    y = y * 1664525u + 1013904223u;
    z = z * 1664525u + 1013904223u;
    x += y * z;
    y += z * x;
    z += x * y;
    x ^= x >> 16;
    y ^= y >> 16;
    z ^= z >> 16;
    x += y * z;
    y += z * x;
    z += x * y;
    return {x, y, z};
}

// A 32-bit integer mixer: every input bit reaches every output bit.
[[gnu::always_inline]] inline uint32_t mix32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// Corner (i, j) of a lattice hashes the input (i + seed) c + j, c this odd
// constant (2^32 over the golden ratio). The starts (i + seed) c of columns
// less than 2^15 apart lie at least 82466 apart, so within a window of 2^15
// columns by 82466 rows no two corners share an input (a UHD frame's grain
// texture spans about 10^4 cells at the default scale); the mixer turns the
// neighbouring inputs of a column into unrelated values.
inline constexpr uint32_t column_step = 0x9e3779b1u;

// The ten bits n (0 to 1023) of layer k (0 to 2) of a corner hash; the
// layer's value is (n - 511.5) / 512, uniform on (-1, 1) with mean 0.
[[gnu::always_inline]] inline float layer_bits(uint32_t h, int k) { return float(int32_t((h >> (11 * k)) & 1023u)); }

// The lattice cell of coordinate u: floor(u), except that a negative whole
// number gives the cell below it (with a fraction of 1, which the
// continuous blend makes the same value). Integer steps only, so that the
// loops using it vectorise.
inline int32_t cell(float u) {
    int32_t bits;
    std::memcpy(&bits, &u, 4);
    return int32_t(u) + (bits >> 31);
}

// One octave's lattice along a row: the lattice coordinates of the pixel
// centre (x + 0.5, y + 0.5) are (u0 + du x, v0 + dv x).
struct OctaveRow {
    float u0 = 0, du = 0, v0 = 0, dv = 0;
    uint32_t seed = 0;
    float weight = 0;
};

// The lattice of an octave of `spacing` pixels turned by `angle`, shifted by
// `offset_u`, `offset_v` lattice cells, for pixel row y.
inline OctaveRow octave_row(uint32_t y, float spacing, float angle, float offset_u, float offset_v, uint32_t seed,
                            float weight) {
    const float c = std::cos(angle) / spacing, s = std::sin(angle) / spacing;
    const float py = float(y) + 0.5f;
    OctaveRow row;
    row.du = c;
    row.dv = s;
    row.u0 = 0.5f * c - py * s + offset_u;
    row.v0 = 0.5f * s + py * c + offset_v;
    row.seed = seed;
    row.weight = weight;
    return row;
}

// Adds weight * noise of one octave at the `count` pixels from column
// `first` of the row to the three layer rows r, g, b (r[0] is column
// `first`).
VELOTONE_VECTOR_CLONES inline void add_octave(const OctaveRow o, float* __restrict r, float* __restrict g,
                                              float* __restrict b, uint32_t count, uint32_t first = 0) {
    // The blend weights sum to 1, so the offset of the layer values is taken
    // once per pixel.
    const float scale = o.weight * (1.0f / 512.0f), offset = o.weight * (511.5f / 512.0f);
    // Columns are below 2^31: converted as signed integers, which vectorises
    // to one instruction.
    const int32_t start = int32_t(first);
    for (int32_t n = 0; n < int32_t(count); ++n) {
        const int32_t x = start + n;
        const float u = o.u0 + o.du * float(x);
        const float v = o.v0 + o.dv * float(x);
        const int32_t ci = cell(u), cj = cell(v);
        const float tu = u - float(ci), tv = v - float(cj);
        const float su = tu * tu * (3.0f - 2.0f * tu), sv = tv * tv * (3.0f - 2.0f * tv);
        const uint32_t i = uint32_t(ci), j = uint32_t(cj);
        const uint32_t c0 = (i + o.seed) * column_step, c1 = c0 + column_step;
        const uint32_t h00 = mix32(c0 + j), h10 = mix32(c1 + j), h01 = mix32(c0 + j + 1u), h11 = mix32(c1 + j + 1u);
        const float w00 = (1.0f - su) * (1.0f - sv), w10 = su * (1.0f - sv), w01 = (1.0f - su) * sv, w11 = su * sv;
        const auto blend = [&](int k) {
            return scale * (w00 * layer_bits(h00, k) + w10 * layer_bits(h10, k) + w01 * layer_bits(h01, k) +
                            w11 * layer_bits(h11, k)) -
                   offset;
        };
        r[n] += blend(0);
        g[n] += blend(1);
        b[n] += blend(2);
    }
}

// A frame's seed from the host's random value in [0, 1).
inline uint32_t frame_seed(float random) {
    const double scaled = double(random) * 4294967296.0;
    const Hash3 h = hash3(scaled >= 0.0 && scaled < 4294967296.0 ? uint32_t(scaled) : 0u, 0x9e3779b9u, 0x85ebca6bu);
    return h.x ^ h.y ^ h.z;
}

// The seed and lattice offset of octave k of a frame.
struct OctaveSeed {
    uint32_t seed;
    float offset_u, offset_v;
};
inline OctaveSeed octave_seed(uint32_t frame, uint32_t k) {
    const Hash3 h = hash3(frame, k + 1u, 0x27d4eb2fu);
    // Offsets of up to 4096 cells keep the lattice coordinates exact in
    // single precision for textures up to 16384 pixels a side.
    return {h.z, float(h.x >> 20), float(h.y >> 20)};
}

// Mixes three independent unit-variance layers so that every pair of
// layers is correlated by `correlation` (0: independent colour grain, 1: the
// same grain in every layer), keeping unit variance:
// g = l2 x + (l1 - l2) mean(x), l1 = sqrt(1 + 2 c), l2 = sqrt(1 - c).
struct LayerMix {
    float own = 1.0f, common = 0.0f;
};
inline LayerMix layer_mix(float correlation) {
    const float c = std::isfinite(correlation) ? std::clamp(correlation, 0.0f, 1.0f) : 1.0f;
    const float l1 = std::sqrt(1.0f + 2.0f * c), l2 = std::sqrt(1.0f - c);
    return {l2, (l1 - l2) / 3.0f};
}

// Interleaves the three mixed layers as RGBA (alpha 0) into `out`, scaled
// by `gain` and offset by `bias`.
VELOTONE_VECTOR_CLONES inline void interleave_layers(const float* __restrict r, const float* __restrict g,
                                                     const float* __restrict b, LayerMix mix, float gain, float bias,
                                                     float* __restrict out, uint32_t count) {
    for (uint32_t x = 0; x < count; ++x) {
        const float common = mix.common * (r[x] + g[x] + b[x]);
        out[4 * x + 0] = bias + gain * (mix.own * r[x] + common);
        out[4 * x + 1] = bias + gain * (mix.own * g[x] + common);
        out[4 * x + 2] = bias + gain * (mix.own * b[x] + common);
        out[4 * x + 3] = bias;
    }
}

// The tonal weight of grain at luma v (clamped to 0..1): the blend of the
// shadows, midtones and highlights amounts (s (1 - v)^2 + 2 m v (1 - v) +
// h v^2, equal amounts give a flat blend) times a granularity profile that
// peaks in the mid tones, floor + (1 - floor) 4 v (1 - v). T is float or a
// vector of floats (the same operations lane by lane); a luma that is not a
// number gives 0.
template <typename T>
inline T tone_weight(T v, float floor, float shadows, float midtones, float highlights) {
    const T zero{}, one = zero + 1.0f;
    v = v > zero ? v : zero;
    v = v < one ? v : one;
    const T a = 1.0f - v;
    const T bands = shadows * a * a + 2.0f * midtones * a * v + highlights * v * v;
    return (floor + (1.0f - floor) * 4.0f * v * a) * bands;
}

// Rec. 709 luma of a working-encoded pixel.
inline float luma(const float* p) { return rec709_luma(p[0], p[1], p[2]); }

// Grain of unit deviation adds this much to a pixel at full amount and tone
// weight 1.
inline constexpr float grain_gain = 0.1f;

// How much grain a pixel gets: 0.1 * amount * tone_weight(luma) with the
// stage's profile floor.
struct ToneWeights {
    float amount = 0.0f, shadows = 0.0f, midtones = 0.0f, highlights = 0.0f, floor = 0.0f;
    template <typename T>
    T of_luma(T v) const {
        return amount * tone_weight(v, floor, shadows, midtones, highlights);
    }
    float operator()(const float* pixel) const { return of_luma(luma(pixel)); }
};

// The slots of a kernel's amount, shadows, midtones and highlights.
struct ToneSlots {
    ValueSlot<float> amount, shadows, midtones, highlights;
};

// The amount, shadows, midtones and highlights bound at their slots.
inline ToneWeights tone_weights(const Arguments& a, const ToneSlots& slots, float floor) {
    ToneWeights t;
    t.amount = finite_or(value(a, slots.amount, 0.0f), 0.0f) * grain_gain;
    t.shadows = finite_or(value(a, slots.shadows, 0.0f), 0.0f);
    t.midtones = finite_or(value(a, slots.midtones, 0.0f), 0.0f);
    t.highlights = finite_or(value(a, slots.highlights, 0.0f), 0.0f);
    t.floor = floor;
    return t;
}

}  // namespace velotone::kernels::grain
