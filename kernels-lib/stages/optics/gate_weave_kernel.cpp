// Gate weave: the frame's small drift, turn and zoom in an unsteady gate.
#include "stages/optics/gate_weave_kernel_arguments.h"
#include "support/arguments.h"
#include "support/geometric_sampling.h"

namespace velotone::kernels {
namespace {

namespace weave = args::gate_weave_kernel;

// A destination pixel p (pixels, centre C of the frame) shows the source at
//   q = C + R(angle) * scale * (p - C) - (translate_x * width, translate_y * height),
// R the rotation by `angle` radians: the picture moves by the translation
// (fractions of the frame), turns about the centre and is enlarged by
// 1 / scale (scale below 1 zooms in, so the moving edges stay outside the
// frame). Catmull-Rom cubic filtering; beyond the picture's edge the frame
// fades to transparent black over one pixel, as the bare gate would show.
// Arguments: stages/optics/gate_weave_kernel_arguments.h.
void gate_weave_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, weave::source);
    const TextureView& dst = texture(a, weave::destination);
    const float scale = value(a, weave::scale, 1.0f);
    const float shift_x = -value(a, weave::translate_x) * float(src.width);
    const float shift_y = -value(a, weave::translate_y) * float(src.height);
    const AffineMap map = similarity_map(src, dst, scale, scale, value(a, weave::angle), shift_x, shift_y);
    affine_rows(a, src, dst, map, begin, end);
}

}  // namespace

VELOTONE_KERNEL(weave::kernel, gate_weave_rows, no_flags, texture_argument("source", weave::source, Access::read),
                texture_argument("destination", weave::destination, Access::write),
                value_argument("scale", weave::scale), value_argument("translate_x", weave::translate_x),
                value_argument("translate_y", weave::translate_y), value_argument("angle", weave::angle));

}  // namespace velotone::kernels
