// The camera profile kernel: the camera's picture through its profile table.
#include "stages/color/table_rows.h"

namespace velotone::kernels::color {
namespace {

// rgb_out = T(clamp(rgb, 0, 1)), T the profile's 3D table with tetrahedral
// interpolation (the table's geometry from its texture); alpha unchanged.
// Without a table the picture is copied.
// 0 source, 1 destination, 2 the profile's 3D table.
void camera_profile_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& table = a.texture(2);
    lut::with_cube(table, [&](const auto& cube) {
        rgba_rows(a, begin, end, [&](float* p, uint32_t count, uint32_t, uint32_t) VELOTONE_INLINE_LAMBDA {
            if (table.data) apply_table(cube, p, p, count);
        });
    });
}

}  // namespace

VELOTONE_KERNEL("kernel_velotone_camera_profile", camera_profile_rows, reads_own_pixel_only,
                texture_argument("source", 0, Access::read), texture_argument("destination", 1, Access::write),
                optional_texture_argument("profile", 2));

}  // namespace velotone::kernels::color
