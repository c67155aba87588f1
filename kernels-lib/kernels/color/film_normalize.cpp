// The film normalise kernel: the picture into the film tables' log domain.
#include "kernels/color/color_math.h"

namespace velotone::kernels::color {
namespace {

// The normalised log domain covers 12.5 stops, from 7.5 stops under middle
// grey (0) to 5 stops over it (1); middle grey sits at 0.6.
constexpr float stops_under = 7.5f, stops_total = 12.5f;
const float floor_light = middle_grey * std::exp2(-stops_under);
// d n / d L at the floor: the straight toe n = L s - o below it continues
// the log segment smoothly, so black and negative values stay invertible
// (and black comes back exactly).
const float toe_slope = 1.0f / (floor_light * 0.693147181f * stops_total);
const float toe_offset = floor_light * toe_slope;

VELOTONE_COLOR_INLINE float normalized(float v) {
    const float l = decode(v);
    const float log_part =
        (fast_log2((l > floor_light ? l : floor_light) * (1.0f / middle_grey)) + stops_under) * (1.0f / stops_total);
    const float toe = l * toe_slope - toe_offset;
    return l >= floor_light ? log_part : toe;
}

VELOTONE_COLOR_INLINE float denormalized(float n) {
    const float log_part = middle_grey * fast_exp2(n * stops_total - stops_under);
    const float toe = (n + toe_offset) * (1.0f / toe_slope);
    return encode(n >= 0.0f ? log_part : toe);
}

// Forward (index 2 false), on linear light L = decode(v):
//   n = (log2(L / 0.18) + 7.5) / 12.5     for L >= L0 = 0.18 2^-7.5
//   n = (L - L0) / (L0 ln2 12.5)          below (a straight toe)
// Inverse (index 2 true): v = encode(L(n)) with L(n) the inverse of the
// above. Alpha unchanged.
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
