// Identity tables of the CLut family: every entry holds the colour it
// addresses. Every table's geometry is taken from its texture.
#include "clut/clut_identity_arguments.h"
#include "clut/table_entries.h"
#include "gpu/cpu/kernel_abi.h"
#include "support/arguments.h"
#include "support/float4.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
namespace ci = args::clut_identity;
using ci::ValueTransform;

float4 transformed(float4 c, ValueTransform t) {
    return {c.x * t.scale + t.offset, c.y * t.scale + t.offset, c.z * t.scale + t.offset, 1.0f};
}

// Identity of a 3D-shaped table (the 3D identity and the 1D identity, whose
// per-channel curves are held as their separable cube):
//   entry (x, y, z) = (x / (W - 1), y / (H - 1), z / (D - 1)) * scale + offset, alpha 1.
// Arguments: clut/clut_identity_arguments.h.
void make_cube_identity_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& table = texture(a, ci::table);
    const auto t = value(a, ci::value_transform, ValueTransform{});
    write_rows(a, table, begin, end,
               [&](uint32_t x, uint32_t y, uint32_t z) { return transformed(cube_coordinate(table, x, y, z), t); });
}

// Identity of a square table: pixel (x, y) = its addressed colour (red
// x % n, green y % n, blue (y / n) * level + x / n, each over n - 1) * scale
// + offset, alpha 1; level and n = level^2 from the texture's width.
// Arguments: clut/clut_identity_arguments.h.
void make_square_identity_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& table = texture(a, ci::table);
    const auto t = value(a, ci::value_transform, ValueTransform{});
    const SquareGeometry geometry = square_geometry(table.width);
    write_rows(a, table, begin, end,
               [&](uint32_t x, uint32_t y, uint32_t) { return transformed(square_coordinate(geometry, x, y), t); });
}

}  // namespace

#define VELOTONE_IDENTITY_KERNEL(NAME, ROWS)                                                               \
    VELOTONE_KERNEL(NAME, ROWS, writes_own_rows_only, texture_argument("table", ci::table, Access::write), \
                    value_argument("value_transform", ci::value_transform))

VELOTONE_IDENTITY_KERNEL(ci::make_1d_kernel, make_cube_identity_rows);
VELOTONE_IDENTITY_KERNEL(ci::make_2d_kernel, make_square_identity_rows);
VELOTONE_IDENTITY_KERNEL(ci::make_3d_kernel, make_cube_identity_rows);

}  // namespace velotone::kernels
