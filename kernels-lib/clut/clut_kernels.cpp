// Identity tables and table conversions of the CLut family. Every table's
// geometry is taken from its texture (see clut/lut_sampling.h).
#include "clut/lut_sampling.h"
#include "gpu/cpu/kernel_abi.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
using namespace velotone::kernels::lut;

enum class Layout { curves, square, cube };

// The normalised colour that entry (x, y, z) of a 3D-shaped table addresses.
float4 cube_coordinate(const TextureView& t, uint32_t x, uint32_t y, uint32_t z) {
    return {grid_coordinate(x, t.width), grid_coordinate(y, t.height), grid_coordinate(z, std::max(t.depth, 1u)),
            1.0f};
}

// The normalised colour that pixel (x, y) of a square table addresses.
float4 square_coordinate(const SquareGeometry& geometry, uint32_t x, uint32_t y) {
    const uint32_t n = geometry.entries;
    return {grid_coordinate(x % n, n), grid_coordinate(y % n, n), grid_coordinate((y / n) * geometry.level + x / n, n),
            1.0f};
}

// Writes f(x, y, z) over every row of the band that lies in `dst`.
template <typename F>
void write_rows(const Arguments& a, const TextureView& dst, uint32_t begin, uint32_t end, F&& f) {
    const uint32_t width = columns(a, dst);
    float* row = thread_scratch(0, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        for (uint32_t x = 0; x < width; ++x) {
            const float4 v = f(x, y, z);
            std::memcpy(row + 4 * std::size_t(x), &v, 16);
        }
        store_row(dst, y, z, row, width);
    });
}

struct ValueTransform {
    float scale = 1.0f;
    float offset = 0.0f;
};

float4 transformed(float4 c, ValueTransform t) {
    return {c.x * t.scale + t.offset, c.y * t.scale + t.offset, c.z * t.scale + t.offset, 1.0f};
}

// Identity of a 3D-shaped table (the 3D identity and the 1D identity, whose
// per-channel curves are held as their separable cube):
//   entry (x, y, z) = (x / (W - 1), y / (H - 1), z / (D - 1)) * scale + offset, alpha 1.
// 0 table (written), 1 float2 (scale, offset).
void make_cube_identity_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& table = a.textures[0];
    const auto t = value<ValueTransform>(a, 1, ValueTransform{});
    write_rows(a, table, begin, end,
               [&](uint32_t x, uint32_t y, uint32_t z) { return transformed(cube_coordinate(table, x, y, z), t); });
}

// Identity of a square table: pixel (x, y) = its addressed colour (red
// x % n, green y % n, blue (y / n) * level + x / n, each over n - 1) * scale
// + offset, alpha 1; level and n = level^2 from the texture's width.
// 0 table (written), 1 float2 (scale, offset), 2 uint32 level (the width's
// cube root, which is what is used).
void make_square_identity_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& table = a.textures[0];
    const auto t = value<ValueTransform>(a, 1, ValueTransform{});
    const SquareGeometry geometry = square_geometry(table.width);
    write_rows(a, table, begin, end,
               [&](uint32_t x, uint32_t y, uint32_t) { return transformed(square_coordinate(geometry, x, y), t); });
}

// The source table, of layout Source, looked up at colour c: tetrahedral
// interpolation for square and 3D tables, per-channel curves along the
// neutral axis for curve tables.
template <Layout Source, typename Table>
float4 look_up(const Table& table, float4 c) {
    if constexpr (Source == Layout::curves) return sample_curves(table, c.x, c.y, c.z);
    else return sample_tetrahedral(table, c.x, c.y, c.z);
}

// Converts the source table (layout Source) into the destination (layout
// Target): every destination entry is the source looked up at the colour
// that entry addresses; for a curves destination, channel c of entry
// (x, y, z) is the source's curve c at that entry's coordinate c.
// 0 destination (not read), 1 destination (written), 2 source table.
template <Layout Source, Layout Target>
void convert_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& dst = a.textures[1];
    const TextureView& src = a.textures[2];
    const auto run = [&](const auto& table) {
        if constexpr (Target == Layout::square) {
            const SquareGeometry geometry = square_geometry(dst.width);
            write_rows(a, dst, begin, end, [&](uint32_t x, uint32_t y, uint32_t) {
                return look_up<Source>(table, square_coordinate(geometry, x, y));
            });
        } else {
            write_rows(a, dst, begin, end, [&](uint32_t x, uint32_t y, uint32_t z) {
                const float4 c = cube_coordinate(dst, x, y, z);
                return Target == Layout::curves ? sample_curves(table, c.x, c.y, c.z) : look_up<Source>(table, c);
            });
        }
    };
    if constexpr (Source == Layout::square) run(SquareTable(src));
    else with_cube(src, run);
}

// dst(x, y, z) = src(x, y, z), coordinates clamped to the source.
// 0 destination (not read), 1 destination (written), 2 source.
void passthrough_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& dst = a.textures[1];
    const TextureView& src = a.textures[2];
    const uint32_t width = columns(a, dst);
    float* row = thread_scratch(0, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        load_row(src, y, z, row, width);
        store_row(dst, y, z, row, width);
    });
}

#define VELOTONE_LUT_IDENTITY(NAME, ROWS)                                                                  \
    VELOTONE_KERNEL(NAME, ROWS, no_flags, texture_argument("table", 0, Access::write),                    \
                    buffer_argument("value_transform", 1), buffer_argument("level", 2))
#define VELOTONE_LUT_CONVERSION(NAME, ROWS)                                                                \
    VELOTONE_KERNEL(NAME, ROWS, reads_own_pixel_only, texture_argument("identity", 0, Access::read),      \
                    texture_argument("destination", 1, Access::write), texture_argument("source", 2, Access::read))

}  // namespace

VELOTONE_LUT_IDENTITY("kernel_make1DLut", make_cube_identity_rows);
VELOTONE_LUT_IDENTITY("kernel_make2DLut", make_square_identity_rows);
VELOTONE_LUT_IDENTITY("kernel_make3DLut", make_cube_identity_rows);
VELOTONE_LUT_CONVERSION("kernel_convert1DLut_to_2DLut", (convert_rows<Layout::curves, Layout::square>));
VELOTONE_LUT_CONVERSION("kernel_convert1DLut_to_3DLut", (convert_rows<Layout::curves, Layout::cube>));
VELOTONE_LUT_CONVERSION("kernel_convert2DLut_to_1DLut", (convert_rows<Layout::square, Layout::curves>));
VELOTONE_LUT_CONVERSION("kernel_resample2DLut_to_2DLut", (convert_rows<Layout::square, Layout::square>));
VELOTONE_LUT_CONVERSION("kernel_convert2DLut_to_3DLut", (convert_rows<Layout::square, Layout::cube>));
VELOTONE_LUT_CONVERSION("kernel_convert3DLut_to_1DLut", (convert_rows<Layout::cube, Layout::curves>));
VELOTONE_LUT_CONVERSION("kernel_convert3DLut_to_2DLut", (convert_rows<Layout::cube, Layout::square>));
VELOTONE_LUT_CONVERSION("kernel_resample3DLut_to_3DLut", (convert_rows<Layout::cube, Layout::cube>));
VELOTONE_LUT_CONVERSION("kernel_passthrough", passthrough_rows);

}  // namespace velotone::kernels
