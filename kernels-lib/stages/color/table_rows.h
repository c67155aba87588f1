#pragma once

// Rows of pixels through a 3D table, for the kernels that apply profile and
// print tables: the vector row passes of the table library for float and
// half-float tables, tetrahedral sampling pixel by pixel for any other
// format.

#include <type_traits>

#include "support/color_math.h"
#include "support/float4.h"
#include "support/lut_sampling.h"

namespace velotone::kernels::color {

// out rgb = T(in rgb) (tetrahedral, the input clamped to [0, 1]),
// out alpha = in alpha, for n RGBA pixels; in and out may be one row.
template <class Cube>
void apply_table(const Cube& cube, const float* in, float* out, uint32_t n) {
    if constexpr (std::is_same_v<Cube, lut::AnyCube>) {
        for (uint32_t x = 0; x < n; ++x) {
            const float* q = in + 4 * std::size_t(x);
            float4 c = lut::sample_tetrahedral(cube, q[0], q[1], q[2]);
            c.w = q[3];
            std::memcpy(out + 4 * std::size_t(x), &c, 16);
        }
    } else {
        lut::apply_tetrahedral(cube, in, out, n);
    }
}

// out_a = A(in) and out_b = B(in) as apply_table gives them, for two tables
// of one format read at the same colours; in is neither output.
template <class Cube>
void apply_tables(const Cube& a, const Cube& b, const float* in, float* out_a, float* out_b, uint32_t n) {
    if constexpr (std::is_same_v<Cube, lut::AnyCube>) {
        apply_table(a, in, out_a, n);
        apply_table(b, in, out_b, n);
    } else {
        lut::apply_tetrahedral(a, b, in, out_a, out_b, n);
    }
}

}  // namespace velotone::kernels::color
