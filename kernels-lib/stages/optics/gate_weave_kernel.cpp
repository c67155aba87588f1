// Gate weave: the frame's small drift, turn and zoom in an unsteady gate.
#include "support/arguments.h"
#include "support/geometric_sampling.h"

namespace velotone::kernels {
namespace {

// A destination pixel p (pixels, centre C of the frame) shows the source at
//   q = C + R(angle) * scale * (p - C) - (translate_x * width, translate_y * height),
// R the rotation by `angle` radians: the picture moves by the translation
// (fractions of the frame), turns about the centre and is enlarged by
// 1 / scale (scale below 1 zooms in, so the moving edges stay outside the
// frame). Catmull-Rom cubic filtering; beyond the picture's edge the frame
// fades to transparent black over one pixel, as the bare gate would show.
// 0 source, 1 destination, 2 float scale, 3 float translate_x,
// 4 float translate_y, 5 float angle.
void gate_weave_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = a.texture(0);
    const TextureView& dst = a.texture(1);
    const float scale = value<float>(a, 2, 1.0f);
    const float shift_x = -value<float>(a, 3) * float(src.width);
    const float shift_y = -value<float>(a, 4) * float(src.height);
    const AffineMap map = similarity_map(src, dst, scale, scale, value<float>(a, 5), shift_x, shift_y);
    affine_rows(a, src, dst, map, begin, end);
}

}  // namespace

VELOTONE_KERNEL("kernel_gate_weave", gate_weave_rows, no_flags, texture_argument("source", 0, Access::read),
                texture_argument("destination", 1, Access::write), buffer_argument("scale", 2),
                buffer_argument("translate_x", 3), buffer_argument("translate_y", 4), buffer_argument("angle", 5));

}  // namespace velotone::kernels
