// Table conversions of the CLut family: a table of one layout looked up
// at the colours of another's entries. Every table's geometry is taken
// from its texture (see support/lut_sampling.h).
#include "clut/clut_transform_arguments.h"
#include "clut/table_entries.h"
#include "gpu/cpu/kernel_abi.h"
#include "support/arguments.h"
#include "support/float4.h"
#include "support/grid_rows.h"
#include "support/lut_sampling.h"
#include "support/rows.h"
#include "support/scratch.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
using namespace velotone::kernels::lut;
namespace ct = args::clut_transform;

enum class Layout { curves, square, cube };

// The source table, of layout Source, looked up at colour c: tetrahedral
// interpolation for square and 3D tables, per-channel curves along the
// neutral axis for curve tables.
template <Layout Source, typename Table>
float4 look_up(const Table& table, float4 c) {
    if constexpr (Source == Layout::curves)
        return sample_curves(table, c.x, c.y, c.z);
    else
        return sample_tetrahedral(table, c.x, c.y, c.z);
}

// Converts the source table (layout Source) into the destination (layout
// Target): every destination entry is the source looked up at the colour
// that entry addresses; for a curves destination, channel c of entry
// (x, y, z) is the source's curve c at that entry's coordinate c.
// Arguments: clut/clut_transform_arguments.h.
template <Layout Source, Layout Target>
void convert_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& dst = texture(a, ct::destination);
    const TextureView& src = texture(a, ct::table);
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
    if constexpr (Source == Layout::square)
        run(SquareTable(src));
    else
        with_cube(src, run);
}

// dst(x, y, z) = src(x, y, z), coordinates clamped to the source.
// Arguments: clut/clut_transform_arguments.h.
void passthrough_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& dst = texture(a, ct::destination);
    const TextureView& src = texture(a, ct::table);
    const uint32_t width = columns(a, dst);
    float* row = thread_scratch(0, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        load_row(src, y, z, row, width);
        store_row(dst, y, z, row, width);
    });
}

#define VELOTONE_LUT_CONVERSION(NAME, ROWS)                                                                     \
    VELOTONE_KERNEL(NAME, ROWS, reads_own_pixel_only, texture_argument("identity", ct::identity, Access::read), \
                    texture_argument("destination", ct::destination, Access::write),                            \
                    texture_argument("source", ct::table, Access::read))

}  // namespace

VELOTONE_LUT_CONVERSION(ct::convert_1d_to_2d_kernel, (convert_rows<Layout::curves, Layout::square>));
VELOTONE_LUT_CONVERSION(ct::convert_1d_to_3d_kernel, (convert_rows<Layout::curves, Layout::cube>));
VELOTONE_LUT_CONVERSION(ct::convert_2d_to_1d_kernel, (convert_rows<Layout::square, Layout::curves>));
VELOTONE_LUT_CONVERSION(ct::resample_2d_kernel, (convert_rows<Layout::square, Layout::square>));
VELOTONE_LUT_CONVERSION(ct::convert_2d_to_3d_kernel, (convert_rows<Layout::square, Layout::cube>));
VELOTONE_LUT_CONVERSION(ct::convert_3d_to_1d_kernel, (convert_rows<Layout::cube, Layout::curves>));
VELOTONE_LUT_CONVERSION(ct::convert_3d_to_2d_kernel, (convert_rows<Layout::cube, Layout::square>));
VELOTONE_LUT_CONVERSION(ct::resample_3d_kernel, (convert_rows<Layout::cube, Layout::cube>));
VELOTONE_LUT_CONVERSION(ct::passthrough_kernel, passthrough_rows);

}  // namespace velotone::kernels
