// The camera profile kernel: the camera's picture through its profile table.
#include "stages/color/camera_profile_arguments.h"
#include "stages/color/table_rows.h"

namespace velotone::kernels::color {
namespace {

namespace cp = args::camera_profile;

// rgb_out = T(clamp(rgb, 0, 1)), T the profile's 3D table with tetrahedral
// interpolation (the table's geometry from its texture); alpha unchanged.
// Without a table the picture is copied.
// Arguments: stages/color/camera_profile_arguments.h.
void camera_profile_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& table = texture(a, cp::profile);
    lut::with_cube(table, [&](const auto& cube) {
        rgba_rows(a, begin, end, [&](float* p, uint32_t count, uint32_t, uint32_t) VELOTONE_INLINE_LAMBDA {
            if (table.data) apply_table(cube, p, p, count);
        });
    });
}

}  // namespace

VELOTONE_KERNEL(cp::kernel, camera_profile_rows, reads_own_pixel_only,
                texture_argument("source", cp::source, Access::read),
                texture_argument("destination", cp::destination, Access::write),
                optional_texture_argument("profile", cp::profile));

}  // namespace velotone::kernels::color
