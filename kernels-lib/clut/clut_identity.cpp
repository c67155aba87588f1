// Identity tables of the CLut family: every entry holds the colour it
// addresses. Every table's geometry is taken from its texture.
#include "clut/table_entries.h"
#include "gpu/cpu/kernel_abi.h"
#include "support/arguments.h"
#include "support/float4.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;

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
    const TextureView& table = a.texture(0);
    const auto t = value<ValueTransform>(a, 1, ValueTransform{});
    write_rows(a, table, begin, end,
               [&](uint32_t x, uint32_t y, uint32_t z) { return transformed(cube_coordinate(table, x, y, z), t); });
}

// Identity of a square table: pixel (x, y) = its addressed colour (red
// x % n, green y % n, blue (y / n) * level + x / n, each over n - 1) * scale
// + offset, alpha 1; level and n = level^2 from the texture's width.
// 0 table (written), 1 float2 (scale, offset).
void make_square_identity_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& table = a.texture(0);
    const auto t = value<ValueTransform>(a, 1, ValueTransform{});
    const SquareGeometry geometry = square_geometry(table.width);
    write_rows(a, table, begin, end,
               [&](uint32_t x, uint32_t y, uint32_t) { return transformed(square_coordinate(geometry, x, y), t); });
}

}  // namespace

VELOTONE_KERNEL("kernel_make1DLut", make_cube_identity_rows, writes_own_rows_only,
                texture_argument("table", 0, Access::write), buffer_argument("value_transform", 1));
VELOTONE_KERNEL("kernel_make2DLut", make_square_identity_rows, writes_own_rows_only,
                texture_argument("table", 0, Access::write), buffer_argument("value_transform", 1));
VELOTONE_KERNEL("kernel_make3DLut", make_cube_identity_rows, writes_own_rows_only,
                texture_argument("table", 0, Access::write), buffer_argument("value_transform", 1));

}  // namespace velotone::kernels
