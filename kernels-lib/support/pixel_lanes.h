#pragma once

// Four RGBA float pixels at a time in vector registers (GCC
// vector extension): per-pixel formulas written once for float or for four
// lanes, with the same operations lane by lane as one pixel at a time, so
// that the results match the scalar code bit for bit.

#include <cstdint>
#include <cstring>

namespace velotone::kernels {

using PixelLanes = float __attribute__((vector_size(16)));
using LaneMask = int32_t __attribute__((vector_size(16)));

inline PixelLanes load_lanes4(const float* p) {
    PixelLanes v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void store_lanes4(float* p, PixelLanes v) { std::memcpy(p, &v, sizeof(v)); }

// The red, green and blue of the 4 RGBA pixels at p, one pixel per lane.
struct RgbLanes {
    PixelLanes r, g, b;
};
inline RgbLanes rgb_lanes(const float* p) {
    const PixelLanes p0 = load_lanes4(p), p1 = load_lanes4(p + 4), p2 = load_lanes4(p + 8), p3 = load_lanes4(p + 12);
    const PixelLanes rg01 = __builtin_shuffle(p0, p1, LaneMask{0, 4, 1, 5});
    const PixelLanes rg23 = __builtin_shuffle(p2, p3, LaneMask{0, 4, 1, 5});
    const PixelLanes ba01 = __builtin_shuffle(p0, p1, LaneMask{2, 6, 3, 7});
    const PixelLanes ba23 = __builtin_shuffle(p2, p3, LaneMask{2, 6, 3, 7});
    return {__builtin_shuffle(rg01, rg23, LaneMask{0, 1, 4, 5}), __builtin_shuffle(rg01, rg23, LaneMask{2, 3, 6, 7}),
            __builtin_shuffle(ba01, ba23, LaneMask{0, 1, 4, 5})};
}

// Rec. 709 luma, 0.2126 R + 0.7152 G + 0.0722 B, of a pixel or of lanes.
template <typename T>
inline T rec709_luma(T r, T g, T b) {
    return 0.2126f * r + 0.7152f * g + 0.0722f * b;
}

// The lumas of the 4 RGBA pixels at p.
inline PixelLanes luma_lanes(const float* p) {
    const RgbLanes c = rgb_lanes(p);
    return rec709_luma(c.r, c.g, c.b);
}

}  // namespace velotone::kernels
