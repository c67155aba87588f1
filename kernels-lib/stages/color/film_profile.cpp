// The film profile kernel: the picture through a film or print stock.
#include "stages/color/film_profile_arguments.h"
#include "stages/color/table_rows.h"
#include "support/arguments.h"
#include "support/scratch.h"

namespace velotone::kernels::color {
namespace {

namespace fp = args::film_profile;

struct Stock {
    float impact;
    float exposure;    // 2^(iso / 2.2): the push or pull on the encoded values
    float saturation;  // 0.8 + 0.2 g of the pushed or pulled colour
    bool compression;
    float compression_impact;
    bool paper;
};

// With p the picture clamped to the tables' domain [0, 1], T0 the stock,
// T1 its highlight-compressed variant and T2 its variant compensated for
// the print paper (tetrahedral interpolation, geometry from the textures):
//   s = T2(p) with compensate_paper, else T0(p)
//   s = s + c (T1(p) - s)             with compression on, c its impact
// then the push/pull of iso Ev (exposure 2^iso on light, colour kept by the
// weight g = exp(-0.5 (2 iso)^2) of normal processing):
//   L = 2^iso decode(s);  L' = Y + (0.8 + 0.2 g)(L - Y)
//   out = v + k (encode(L') - v)      k the profile impact (1 by default)
// Alpha unchanged.
// Arguments: stages/color/film_profile_arguments.h.
// Rows go in runs of one table block, so that every pass over a run works
// in the first-level cache.
constexpr uint32_t run = lut::TetrahedronBlock::pixels;

// The push or pull on n <= run RGBA pixels, in planes so that the powers
// run as vector code.
VELOTONE_COLOR_INLINE void push(float* __restrict p, uint32_t n, float exposure, float saturation) {
    float red[run], green[run], blue[run];
    const Planes planes{red, green, blue, nullptr, n};
    for (std::size_t x = 0; x < n; ++x) {
        red[x] = p[4 * x] * exposure;
        green[x] = p[4 * x + 1] * exposure;
        blue[x] = p[4 * x + 2] * exposure;
    }
    decode_planes(planes);
    for (uint32_t x = 0; x < n; ++x) {
        const float y = luminance(red[x], green[x], blue[x]);
        red[x] = y + saturation * (red[x] - y);
        green[x] = y + saturation * (green[x] - y);
        blue[x] = y + saturation * (blue[x] - y);
    }
    encode_planes(planes);
    for (std::size_t x = 0; x < n; ++x) {
        p[4 * x] = red[x];
        p[4 * x + 1] = green[x];
        p[4 * x + 2] = blue[x];
    }
}

template <class Cube>
void stock_rows(const Arguments& a, uint32_t begin, uint32_t end, const Cube& t0, const Cube& t1, const Cube& t2,
                const Stock& stock) {
    const bool pushed = stock.exposure != 1.0f || stock.saturation != 1.0f;
    const Cube& table = stock.paper ? t2 : t0;
    float* stocked = thread_scratch(2, 4 * run);
    float* compressed = thread_scratch(3, 4 * run);
    rgba_rows(a, begin, end, [&](float* row, uint32_t width, uint32_t, uint32_t) VELOTONE_INLINE_LAMBDA {
        const float impact = stock.impact, compression = stock.compression_impact;
        const float exposure = stock.exposure, saturation = stock.saturation;
        for (uint32_t first = 0; first < width; first += run) {
            const uint32_t count = std::min(run, width - first);
            float* __restrict o = row + 4 * std::size_t(first);
            float* __restrict p = stocked;
            if (stock.compression) {
                apply_tables(table, t1, o, p, compressed, count);
                const float* __restrict c = compressed;
                for (uint32_t i = 0; i < 4 * count; ++i) p[i] += compression * (c[i] - p[i]);
            } else {
                apply_table(table, o, p, count);
            }
            if (pushed) push(p, count, exposure, saturation);
            for (uint32_t i = 0; i < 4 * count; ++i) {
                const float mixed = o[i] + impact * (p[i] - o[i]);
                o[i] = (i & 3) == 3 ? o[i] : mixed;
            }
        }
    });
}

void film_profile_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const float iso = value(a, fp::iso);
    const Stock stock{
        value(a, fp::impact),           std::exp2(iso / encoding_gamma),  0.8f + 0.2f * value(a, fp::iso_weight),
        value(a, fp::compression) != 0, value(a, fp::compression_impact), value(a, fp::compensate_paper) != 0};
    const TextureView &t0 = texture(a, fp::stock), &t1 = texture(a, fp::compressed_stock),
                      &t2 = texture(a, fp::paper_stock);
    if (!t0.data || !t1.data || !t2.data)  // no stock: the picture as it is
        return rgba_rows(a, begin, end, [](float*, uint32_t, uint32_t, uint32_t) VELOTONE_INLINE_LAMBDA {});
    const auto all = [&](PixelFormat format) {
        return t0.format == format && t1.format == format && t2.format == format;
    };
    if (all(PixelFormat::rgba32float))
        stock_rows(a, begin, end, lut::FloatCube(t0), lut::FloatCube(t1), lut::FloatCube(t2), stock);
    else if (all(PixelFormat::rgba16float))
        stock_rows(a, begin, end, lut::HalfCube(t0), lut::HalfCube(t1), lut::HalfCube(t2), stock);
    else
        stock_rows(a, begin, end, lut::AnyCube(t0), lut::AnyCube(t1), lut::AnyCube(t2), stock);
}

}  // namespace

VELOTONE_KERNEL(fp::kernel, film_profile_rows, reads_own_pixel_only,
                texture_argument("source", fp::source, Access::read),
                texture_argument("destination", fp::destination, Access::write),
                optional_texture_argument("stock", fp::stock),
                optional_texture_argument("compressed_stock", fp::compressed_stock),
                optional_texture_argument("paper_stock", fp::paper_stock), value_argument("impact", fp::impact),
                value_argument("iso", fp::iso), value_argument("iso_weight", fp::iso_weight),
                value_argument("compression", fp::compression),
                value_argument("compression_impact", fp::compression_impact),
                value_argument("compensate_paper", fp::compensate_paper));

}  // namespace velotone::kernels::color
