// The film normalise kernel: the picture into the film tables' domain.
#include "kernels/color/color_math.h"

namespace velotone::kernels::color {
namespace {

// The profile tables cover encoded values 0 to 1. Values up to the knee
// pass as they are; above it the highlights are brought smoothly under 1,
// so that the tables grade them instead of clipping them.
constexpr float knee = 0.9f, headroom = 1.0f - knee;
constexpr float steepness = 1.44269504f / headroom;  // log2(e) / (1 - k)

VELOTONE_COLOR_INLINE float normalized(float v) {
    const float rolled = knee + headroom * (1.0f - fast_exp2(-(v - knee) * steepness));
    return v > knee ? rolled : v;
}

VELOTONE_COLOR_INLINE float denormalized(float n) {
    const float room = 1.0f - (n - knee) * (1.0f / headroom);
    const float unrolled = knee - headroom * fast_log2(room > 1e-30f ? room : 1e-30f) * 0.693147181f;
    return n > knee ? unrolled : n;
}

// Forward (index 2 false), per colour channel of the encoded picture, with
// the knee k = 0.9:
//   n = v                                      for v <= k
//   n = k + (1 - k)(1 - e^(-(v - k) / (1 - k)))  above (slope 1 at k, below 1)
// Inverse (index 2 true): v = k - (1 - k) ln(1 - (n - k) / (1 - k)) above
// the knee, n below it. Alpha unchanged.
// 0 source, 1 destination, 2 bool inverse.
void normalize_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const bool inverse = value<uint32_t>(a, 2) != 0;
    transform_rows(a, begin, end, [&](const Planes& p, uint32_t, uint32_t) VELOTONE_INLINE_LAMBDA {
        if (inverse)
            each_colour(p, [](float n) VELOTONE_INLINE_LAMBDA { return denormalized(n); });
        else
            each_colour(p, [](float v) VELOTONE_INLINE_LAMBDA { return normalized(v); });
    });
}

}  // namespace

VELOTONE_KERNEL("kernel_velotone_clut_normalize", normalize_rows, reads_own_pixel_only,
                texture_argument("source", 0, Access::read), texture_argument("destination", 1, Access::write),
                buffer_argument("inverse", 2));

}  // namespace velotone::kernels::color
