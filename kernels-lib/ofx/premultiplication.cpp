// Straight and premultiplied colour: the chain works on straight colour, so
// a source the host labels premultiplied is divided by its alpha before the
// chain and the chain's result multiplied by its own alpha after it.
#include <cstdint>

#include "gpu/cpu/kernel_abi.h"
#include "ofx/premultiplication_arguments.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/rows.h"
#include "support/scratch.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;
namespace pm = args::premultiplication;

// dst.rgb = src.a > 0 ? src.rgb / src.a : src.rgb, dst.a = src.a: a pixel
// of alpha 0 (or below) has no colour to recover and passes as it is.
// Arguments: ofx/premultiplication_arguments.h.
void unpremultiply_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = kernels::texture(a, pm::source);
    const TextureView& dst = kernels::texture(a, pm::destination);
    const uint32_t width = columns(a, dst);
    float* in_row = thread_scratch(0, 4 * std::size_t(width));
    float* out = thread_scratch(1, 4 * std::size_t(width));
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        const float* in = float_row(src, y, z, in_row, width);
        for (std::size_t x = 0; x < width; ++x) {
            const float* p = in + 4 * x;
            const float scale = p[3] > 0.0f ? 1.0f / p[3] : 1.0f;
            for (int c = 0; c < 3; ++c) out[4 * x + c] = p[c] * scale;
            out[4 * x + 3] = p[3];
        }
        store_row(dst, y, z, out, width);
    });
}

// texture.rgb *= texture.a, in place: every pixel, so that one of alpha 0
// comes out as no colour, as premultiplied colour has it.
// Arguments: ofx/premultiplication_arguments.h.
void premultiply_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& texture = kernels::texture(a, pm::texture);
    const uint32_t width = columns(a, texture);
    float* scratch = thread_scratch(0, 4 * std::size_t(width));
    // Float rows are multiplied in the texture's own memory.
    const bool direct = texture.format == PixelFormat::rgba32float;
    for_each_row(a, texture, begin, end, [&](uint32_t y, uint32_t z) {
        float* row = direct ? row_pointer<float>(texture, y, z) : scratch;
        if (!direct) load_row(texture, y, z, scratch, width);
        for (std::size_t x = 0; x < width; ++x) {
            float* p = row + 4 * x;
            for (int c = 0; c < 3; ++c) p[c] *= p[3];
        }
        if (!direct) store_row(texture, y, z, scratch, width);
    });
}

}  // namespace

VELOTONE_KERNEL(pm::unpremultiply_kernel, unpremultiply_rows, reads_own_pixel_only | writes_whole_rows,
                texture_argument("source", pm::source, Access::read),
                texture_argument("destination", pm::destination, Access::write));
VELOTONE_KERNEL(pm::premultiply_kernel, premultiply_rows, reads_own_pixel_only,
                texture_argument("texture", pm::texture, Access::read_write));

}  // namespace velotone::kernels
