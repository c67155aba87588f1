// The film print kernels: the print table and its application.
#include "stages/color/film_print_arguments.h"
#include "stages/color/table_rows.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/rows.h"
#include "support/scratch.h"

namespace velotone::kernels::color {
namespace {

namespace lut_args = args::film_print::lut;
namespace print_args = args::film_print::print;

constexpr float log10_2 = 0.301029996f;
// Sharpness (per unit of log10) of the print's shoulder and toe.
constexpr float shoulder_sharpness = 10.0f, toe_sharpness = 4.0f;
// Without the range limiter the curve's ends lie two stops beyond white and
// two beyond the paper's black.
constexpr float open_headroom = 2.0f * log10_2;

// ln(1 + e^u) without overflow.
float softplus(float u) { return u > 20.0f ? u : std::log1p(std::exp(u)); }

struct Print {
    float exposure;  // log10 exposure offset, E log10 2
    float contrast;  // gamma = 2^T
    float density;   // colour density: 1 + C
    float white;     // log10 of the paper white the shoulder approaches
    float black;     // log10 of the deepest black the toe approaches
};

// One table entry. On linear light L_c = decode(v_c), in log10 exposure
// x_c = log10 L_c + E log10 2:
//   colour density  x_c = x_n + (1 + C)(x_c - x_n), x_n = Rec.709 mean
//   contrast        y_c = log10 g + 2^T (x_c - log10 g)     (g = 0.18)
//   shoulder        y_c = w - ln(1 + e^(10 (w - y_c))) / 10
//   toe             y_c = b + ln(1 + e^(4 (y_c - b))) / 4
// the print's characteristic curve per channel: straight through middle
// grey, rolling off toward the paper white w and the black b = w - D of
// the print density D. With the range limiter (print film emulation) w is
// the display white (0); without it both ends lie two stops further out.
// out_c = encode(10^y_c), alpha kept.
// The entries of a row of n, in and out as RGBA floats. The powers of the working encoding run over the whole row as
// vector code; the logarithms, the curve and 10^y entry by entry, each channel's logarithm kept while its value repeats
// (a row of an identity table holds one green and one blue). `light` is scratch of 4 n floats.
void print_row(const float* __restrict in, float* __restrict out, std::size_t n, const Print& p,
               float* __restrict light) {
    for (std::size_t i = 0; i < 4 * n; ++i) light[i] = decode(in[i]);
    const float lg = std::log10(middle_grey);
    float seen[3], x[3];
    for (std::size_t e = 0; e < n; ++e) {
        const float* l = light + 4 * e;
        for (int c = 0; c < 3; ++c) {
            if (e > 0 && l[c] == seen[c]) continue;
            seen[c] = l[c];
            x[c] = std::log10(std::max(l[c], 1e-10f)) + p.exposure;
        }
        const float xn = luminance(x[0], x[1], x[2]);
        for (int c = 0; c < 3; ++c) {
            float y = lg + p.contrast * (xn + p.density * (x[c] - xn) - lg);
            y = p.white - softplus(shoulder_sharpness * (p.white - y)) / shoulder_sharpness;
            y = p.black + softplus(toe_sharpness * (y - p.black)) / toe_sharpness;
            out[4 * e + c] = std::pow(10.0f, y);
        }
        out[4 * e + 3] = in[4 * e + 3];
    }
    for (std::size_t i = 0; i < 4 * n; ++i) out[i] = (i & 3) == 3 ? out[i] : encode(out[i]);
}

// The print table from the identity table: entry = the table entry above
// at the identity's entry, with E the exposure, T the tonal contrast, D the
// print density, C the colour density and the analogue range limiter from
// the film emulation flag; the print model is not read.
// Arguments: stages/color/film_print_arguments.h, lut.
void print_table_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& identity = texture(a, lut_args::identity);
    const TextureView& table = texture(a, lut_args::table);
    const bool limited = value(a, lut_args::film_emulation) != 0;
    const float white = limited ? 0.0f : open_headroom;
    const float depth = std::max(value(a, lut_args::print_density), 0.5f);
    const Print p{value(a, lut_args::exposure) * log10_2, std::exp2(value(a, lut_args::contrast)),
                  1.0f + value(a, lut_args::color_density), white, white - depth - (limited ? 0.0f : open_headroom)};
    const uint32_t width = columns(a, table);
    float* entries = thread_scratch(0, 4 * std::size_t(width));
    float* printed = thread_scratch(1, 4 * std::size_t(width));
    float* light = thread_scratch(2, 4 * std::size_t(width));
    for_each_row(a, table, begin, end, [&](uint32_t y, uint32_t z) {
        load_row(identity, y, z, entries, width);
        print_row(entries, printed, width, p, light);
        store_row(table, y, z, printed, width);
    });
}

// out = v + s (P(clamp(v, 0, 1)) - v), P the print table (tetrahedral),
// s the print strength; alpha unchanged.
// Arguments: stages/color/film_print_arguments.h, print.
void print_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& table = texture(a, print_args::table);
    const float strength = value(a, print_args::strength);
    if (!table.data || strength == 0.0f) return copy_rows(a, begin, end);
    // Rows go in runs of one table block, which stay in the first-level cache.
    constexpr uint32_t run = lut::TetrahedronBlock::pixels;
    float* printed = thread_scratch(2, 4 * run);
    lut::with_cube(table, [&](const auto& cube) {
        rgba_rows(a, begin, end, [&](float* row, uint32_t width, uint32_t, uint32_t) VELOTONE_INLINE_LAMBDA {
            for (uint32_t first = 0; first < width; first += run) {
                const uint32_t count = std::min(run, width - first);
                float* __restrict p = row + 4 * std::size_t(first);
                apply_table(cube, p, printed, count);
                const float* __restrict t = printed;
                for (uint32_t i = 0; i < 4 * count; ++i) {
                    const float mixed = p[i] + strength * (t[i] - p[i]);
                    p[i] = (i & 3) == 3 ? p[i] : mixed;
                }
            }
        });
    });
}

}  // namespace

VELOTONE_KERNEL(lut_args::kernel, print_table_rows, reads_own_pixel_only,
                texture_argument("identity", lut_args::identity, Access::read),
                texture_argument("print_table", lut_args::table, Access::write),
                value_argument("exposure", lut_args::exposure),
                value_argument("film_emulation", lut_args::film_emulation),
                value_argument("contrast", lut_args::contrast),
                value_argument("print_density", lut_args::print_density),
                value_argument("color_density", lut_args::color_density),
                value_argument("print_model", lut_args::print_model));

VELOTONE_KERNEL(print_args::kernel, print_rows, reads_own_pixel_only,
                texture_argument("source", print_args::source, Access::read),
                texture_argument("destination", print_args::destination, Access::write),
                optional_texture_argument("print_table", print_args::table),
                value_argument("strength", print_args::strength));

}  // namespace velotone::kernels::color
