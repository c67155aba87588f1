// The stream transform: converts a picture into or out of a colour space.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "clut/stream_transform_arguments.h"
#include "clut/view_curve.h"
#include "gpu/cpu/kernel_abi.h"
#include "support/arguments.h"
#include "support/float4.h"
#include "support/grid_rows.h"
#include "support/lut_sampling.h"
#include "support/pixels.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/vector_clones.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
namespace st = args::stream_transform;
using st::TransferParams;

// The curve helpers are branch-free so that the row loops vectorise, and
// call no library function, so that they inline into the vector clones.

// log2(x) for finite x > 0 (absolute error below 1e-7): x = 2^k m with the
// mantissa m in [sqrt(1/2), sqrt(2)) (found by offsetting the bits by those
// of sqrt(1/2)), then log2 m = 2 atanh(s) / ln 2 with s = (m - 1) / (m + 1)
// as its series to s^7 (|s| < 0.172).
[[gnu::always_inline]] inline float fast_log2(float x) {
    const int32_t shifted = __builtin_bit_cast(int32_t, x) - 0x3f3504f3;
    const float exponent = float(shifted >> 23);
    const float m = __builtin_bit_cast(float, (shifted & 0x007fffff) + 0x3f3504f3);
    const float s = (m - 1.0f) / (m + 1.0f), s2 = s * s;
    const float series = 1.0f + s2 * (1.0f / 3.0f + s2 * (1.0f / 5.0f + s2 * (1.0f / 7.0f)));
    return exponent + 2.0f * s * series * 1.44269504f;
}

// 2^y for y in [-125, 127] (clamped, so that no result is subnormal): 2^n * e^(f ln 2) with n the nearest
// integer and |f| <= 0.5, the exponential as its Taylor series to u^7.
[[gnu::always_inline]] inline float fast_exp2(float y) {
    y = y < -125.0f ? -125.0f : (y > 127.0f ? 127.0f : y);
    const int32_t n = int32_t(y + 128.5f) - 128;
    const float u = (y - float(n)) * 0.693147181f;
    const float e =
        1.0f +
        u * (1.0f +
             u * (0.5f + u * (1.0f / 6.0f +
                              u * (1.0f / 24.0f + u * (1.0f / 120.0f + u * (1.0f / 720.0f + u * (1.0f / 5040.0f)))))));
    return e * __builtin_bit_cast(float, uint32_t(n + 127) << 23);
}

// sign(v) |v|^e; values below 1e-30 in magnitude give 0.
[[gnu::always_inline]] inline float signed_power(float v, float e) {
    const float magnitude = __builtin_fabsf(v);
    const float p = fast_exp2(e * fast_log2(magnitude > 1e-30f ? magnitude : 1e-30f));
    return __builtin_copysignf(magnitude > 1e-30f ? p : 0.0f, v);
}

// Out of the working encoding (direction 0) the curve y = g * spow(b * x +
// a, e) + c; into it (direction 1) its inverse x = (spow((y - c) / g, 1 / e)
// - a) / b. Applied to red, green and blue of n pixels; alpha is kept.
template <bool Inverse>
VELOTONE_VECTOR_CLONES void apply_transfer(const float* in, float* out, std::size_t n, TransferParams p) {
    const float e = Inverse ? 1.0f / p.exponent : p.exponent;
    const float inverse_output_gain = 1.0f / p.output_gain, inverse_input_gain = 1.0f / p.input_gain;
    for (std::size_t i = 0; i < 4 * n; ++i) {
        const float x = in[i];
        const float y = Inverse ? (signed_power((x - p.output_offset) * inverse_output_gain, e) - p.input_offset) *
                                      inverse_input_gain
                                : p.output_gain * signed_power(p.input_gain * x + p.input_offset, e) + p.output_offset;
        out[i] = (i & 3) == 3 ? x : y;
    }
}

// The view curve of ACEScct codes (clut/view_curve.h), which its tables
// hold on their grid, clamped to 0..1:
//   V(x) = a (x - x0) + b (tanh((x - m) / s) - tanh((x0 - m) / s)),
// V(x0) = 0 at the view's bottom, V(x1) = 1 at its top, and beyond them the
// curve's own continuation, below 0 and above 1. With E = e^(2 (x - m) / s),
// tanh((x - m) / s) = 1 - 2 / (E + 1), so that V takes one division. E is
// kept within 2^-30..2^30, where tanh is +-1 to float precision.
struct AcesCctView {
    float x0, x1, a, inverse_a, b, m, exponent_scale, rise_at_x0;

    AcesCctView() {
        const colour_tables::ViewCurve& view = colour_tables::aces_cct_view();
        x0 = float(view.x0());
        x1 = float(view.x1());
        a = float(view.a());
        inverse_a = float(1.0 / view.a());
        b = float(view.b());
        m = float(view.centre());
        exponent_scale = float(2.0 / std::log(2.0) / view.width());
        rise_at_x0 = float(view.b() * (1.0 - std::tanh((view.x0() - view.centre()) / view.width())));
    }

    // E at code x.
    [[gnu::always_inline]] float exponential(float x) const {
        return fast_exp2(std::clamp((x - m) * exponent_scale, -30.0f, 30.0f));
    }
    // a (x - x0) + b (1 - tanh((x0 - m) / s)): V(x) without its -2 b / D.
    [[gnu::always_inline]] float line(float x) const { return a * (x - x0) + rise_at_x0; }
};

const AcesCctView& aces_cct_view() {
    static const AcesCctView view;
    return view;
}

// ACEScct codes into the working encoding: w = V(c) on red, green and blue,
// exactly and for every code, where the table could hold only the view's
// range at its grid; a code at or above the view's top reads at least 1,
// one at or above its bottom at least 0. Alpha is kept.
VELOTONE_VECTOR_CLONES void apply_aces_cct_view(const float* in, float* out, std::size_t n, AcesCctView v) {
    for (std::size_t i = 0; i < 4 * n; ++i) {
        const float c = in[i];
        float w = v.line(c) - 2.0f * v.b / (v.exponential(c) + 1.0f);
        w = c >= v.x1 ? std::max(w, 1.0f) : w;
        w = c >= v.x0 ? std::max(w, 0.0f) : w;
        out[i] = (i & 3) == 3 ? c : w;
    }
}

// The largest ACEScct table the way out reads, in entries an axis.
constexpr uint32_t aces_cct_table_entries = 256;

// Working values back to ACEScct codes, c = V^-1(w), from the first table,
// which holds V^-1 on its neutral axis (one curve for each channel): each
// channel is interpolated along that axis with the cubic through the four
// nearest entries (Catmull-Rom), within 7e-6 of V^-1 where linear
// interpolation would be 2e-4 off. Beyond the table's 0..1 the curve goes
// on straight with the slope 1 / a it has at both ends (V is straight to
// float precision beyond its view), and so do the cubic's outer entries at
// the table's ends. A working value of 1 or more gives a code at or above
// the view's top, one of 0 or more a code at or above its bottom. Alpha is
// kept. The table is a float cube of 2 to aces_cct_table_entries entries
// an axis; `in` and `out` are two rows.
VELOTONE_VECTOR_CLONES void invert_aces_cct_view(const lut::FloatCube& table, const float* __restrict in,
                                                 float* __restrict out, std::size_t n, AcesCctView v) {
    // The neutral axis in one short run (in the table its entries lie a
    // plane and a row apart), four floats an entry.
    const int32_t last = int32_t(table.size_r) - 1;
    float axis_entries[4 * aces_cct_table_entries];
    for (int32_t k = 0; k <= last; ++k)
        std::memcpy(axis_entries + 4 * k, table.base + std::size_t(k) * (4 + table.row + table.slice), 16);
    const float* __restrict axis = axis_entries;
    const float top = float(last), step = v.inverse_a / top;
    for (int32_t i = 0; i < int32_t(4 * n); ++i) {
        const float w = in[i];
        const float inside = w > 0.0f ? (w < 1.0f ? w : 1.0f) : 0.0f, x = inside * top;
        const int32_t k = std::min(int32_t(x), last - 1), at = 4 * k + (i & 3);
        const float t = x - float(k), p1 = axis[at], p2 = axis[at + 4];
        // The outer entries are read within the axis and replaced at its ends
        // (the offsets are products, not selects, so that the loop stays a
        // vector loop).
        const bool first = k == 0, final = k + 1 == last;
        const float before = axis[at - 4 * int32_t(!first)], after = axis[at + 8 - 4 * int32_t(final)];
        const float p0 = first ? p1 - step : before, p3 = final ? p2 + step : after;
        float c =
            p1 + 0.5f * t * (p2 - p0 + t * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3 + t * (3.0f * (p1 - p2) + p3 - p0)));
        c += (w - inside) * v.inverse_a;
        c = w >= 1.0f ? std::max(c, v.x1) : c;
        c = w >= 0.0f ? std::max(c, v.x0) : c;
        out[i] = (i & 3) == 3 ? w : c;
    }
}

// rgb = M (r, g, b, 1), M 4 x 4 in column order. Alpha is kept.
VELOTONE_VECTOR_CLONES void apply_matrix(const float* in, float* out, std::size_t n, const float* __restrict m) {
    for (std::size_t i = 0; i < n; ++i) {
        const float r = in[4 * i], g = in[4 * i + 1], b = in[4 * i + 2], alpha = in[4 * i + 3];
        out[4 * i] = m[0] * r + m[4] * g + m[8] * b + m[12];
        out[4 * i + 1] = m[1] * r + m[5] * g + m[9] * b + m[13];
        out[4 * i + 2] = m[2] * r + m[6] * g + m[10] * b + m[14];
        out[4 * i + 3] = alpha;
    }
}

// rgb = the table at rgb, tetrahedral interpolation (lut_sampling.h); alpha
// is kept.
void apply_table(const TextureView& table, const float* in, float* out, std::size_t n) {
    if (table.format == PixelFormat::rgba32float) return lut::apply_tetrahedral(lut::FloatCube(table), in, out, n);
    if (table.format == PixelFormat::rgba16float) return lut::apply_tetrahedral(lut::HalfCube(table), in, out, n);
    const lut::AnyCube cube(table);
    for (std::size_t i = 0; i < n; ++i) {
        const float4 c = lut::sample_tetrahedral(cube, in[4 * i], in[4 * i + 1], in[4 * i + 2]);
        const float alpha = in[4 * i + 3];
        out[4 * i] = c.x;
        out[4 * i + 1] = c.y;
        out[4 * i + 2] = c.z;
        out[4 * i + 3] = alpha;
    }
}

// out = src + (t - src) * amount for red, green and blue; alpha from src.
VELOTONE_VECTOR_CLONES void mix(float* __restrict out, const float* __restrict src, std::size_t n, float amount) {
    for (std::size_t i = 0; i < 4 * n; ++i) out[i] = (i & 3) == 3 ? src[i] : src[i] + (out[i] - src[i]) * amount;
}

// The stream transform of a colour space, t(src):
//   direction 1 (from the space into the chain's working encoding): the
//     inverse of the transfer curve, then matrix_a, then the table;
//   direction 0 (from the working encoding back to the space): the table,
//     then matrix_b, then the transfer curve;
//   any other direction: the table alone.
// Each part runs only when switched on: the curve by the flag of its
// parameter block and the function flag, the matrices by the second block's
// flag and the function flag, the table by the table flag. Then
// dst = src + (t(src) - src) * amount on red, green and blue; alpha is kept.
// For ACEScct the table part is its view curve V, beyond the table's 0..1
// both ways: into the working encoding V itself, evaluated exactly, back
// out of it the first table's V^-1 read with a cubic, carried on straight
// beyond the table (ACEScct codes of light outside the view's 13 stops have
// working values below 0 and above 1, which the chain carries and no table
// holds).
// Arguments: clut/stream_transform_arguments.h.
void stream_transform_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, st::source);
    const TextureView& dst = texture(a, st::destination);
    const TextureView& table = texture(a, st::table);
    const auto transfer = value(a, st::params_a);
    const auto matrices = value(a, st::params_b);
    constexpr std::array<float, 16> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const std::array<float, 16> matrix_a = value(a, st::matrix_a, identity);
    const std::array<float, 16> matrix_b = value(a, st::matrix_b, identity);
    const int32_t direction = value(a, st::direction);
    const bool use_table = value(a, st::table_in_use) != 0 && table.data;
    const bool use_function = value(a, st::function_in_use) != 0;
    const bool aces_cct = value(a, st::is_aces_cct) != 0;
    const float amount = value(a, st::amount, 1.0f);
    const bool into = direction == 1, back = direction == 0;
    const bool curve = use_function && transfer.flag && (into || back) && transfer.exponent != 0.0f &&
                       transfer.input_gain != 0.0f && transfer.output_gain != 0.0f;
    const bool matrix = use_function && matrices.flag && (into || back);

    const uint32_t width = columns(a, dst);
    float* source_row = thread_scratch(0, 4 * std::size_t(width));
    float* scratch = thread_scratch(1, 4 * std::size_t(width));
    // ACEScct's way out reads its table's curves, which a float cube holds.
    const bool aces_cct_out = aces_cct && use_table && back && table.format == PixelFormat::rgba32float &&
                              table.width >= 2 && table.width <= aces_cct_table_entries &&
                              table.height == table.width && table.depth == table.width;
    // Float destinations are written in place, unless the source is the
    // destination and the mix still needs it.
    const bool direct = dst.format == PixelFormat::rgba32float && (amount == 1.0f || dst.data != src.data);
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const float* s = float_row(src, y, z, source_row, width);
        float* out = direct ? row_pointer<float>(dst, y, z) : scratch;
        // Each part reads the previous one's result: the source first.
        const float* in = s;
        if (into && curve) {
            apply_transfer<true>(in, out, width, transfer);
            in = out;
        }
        if (into && matrix) {
            apply_matrix(in, out, width, matrix_a.data());
            in = out;
        }
        if (use_table && aces_cct && into) {
            apply_aces_cct_view(in, out, width, aces_cct_view());
            in = out;
        } else if (aces_cct_out) {
            // Into the scratch row when the source row is the destination's.
            float* target = in == out ? scratch : out;
            invert_aces_cct_view(lut::FloatCube(table), in, target, width, aces_cct_view());
            in = target;
        } else if (use_table) {
            apply_table(table, in, out, width);
            in = out;
        }
        if (back && matrix) {
            apply_matrix(in, out, width, matrix_b.data());
            in = out;
        }
        if (back && curve) {
            apply_transfer<false>(in, out, width, transfer);
            in = out;
        }
        if (in != out) std::memmove(out, in, 16 * std::size_t(width));
        if (amount != 1.0f) mix(out, s, width, amount);
        if (!direct) store_row(dst, y, z, out, width);
    });
}

}  // namespace

VELOTONE_KERNEL(st::kernel, stream_transform_rows, reads_own_pixel_only | writes_whole_rows,
                texture_argument("source", st::source, Access::read),
                texture_argument("destination", st::destination, Access::write),
                optional_texture_argument("table", st::table), optional_value_argument("params_a", st::params_a),
                optional_value_argument("params_b", st::params_b), optional_value_argument("matrix_a", st::matrix_a),
                optional_value_argument("matrix_b", st::matrix_b), value_argument("direction", st::direction),
                value_argument("table_in_use", st::table_in_use),
                value_argument("function_in_use", st::function_in_use),
                optional_value_argument("is_aces_cct", st::is_aces_cct), value_argument("amount", st::amount));

}  // namespace velotone::kernels
