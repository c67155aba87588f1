// The source picture made fit for the chain: every channel that is not a
// finite number (the host's NaN and infinities) becomes one, so that no
// neighbourhood stage spreads it to the pixels around: an infinity the
// largest value of its sign that the texture's precision holds (a blown
// highlight stays the brightest value, not a black dot), NaN 0.
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "gpu/cpu/kernel_abi.h"
#include "ofx/finite_source_arguments.h"
#include "support/arguments.h"
#include "support/finite_value.h"
#include "support/grid_rows.h"
#include "support/rows.h"
#include "support/scratch.h"

namespace velotone::kernels {
namespace {

using namespace velotone::cpu::abi;

// Whether any of the n floats is an infinity or NaN (all exponent bits set).
bool any_not_finite(const float* values, std::size_t n) {
    uint32_t found = 0;
    for (std::size_t i = 0; i < n; ++i) {
        uint32_t bits;
        std::memcpy(&bits, values + i, 4);
        found |= uint32_t((bits & 0x7f800000u) == 0x7f800000u);
    }
    return found != 0;
}

// texture(x, y)[c] = finite_value(v, largest), in place: +inf largest,
// -inf -largest, NaN 0, with largest = 65504 for half floats and FLT_MAX
// for floats; rows that hold only finite values are read and left as they
// are. Arguments: ofx/finite_source_arguments.h.
void finite_source_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& texture = kernels::texture(a, args::finite_source::texture);
    const float largest = texture.format == PixelFormat::rgba16float ? 65504.0f : FLT_MAX;
    const uint32_t width = columns(a, texture);
    const std::size_t n = 4 * std::size_t(width);
    float* scratch = thread_scratch(0, n);
    for_each_row(a, texture, begin, end, [&](uint32_t y, uint32_t z) {
        const float* row = float_row(texture, y, z, scratch, width);
        if (!any_not_finite(row, n)) return;
        if (row != scratch) std::memcpy(scratch, row, n * 4);
        for (std::size_t i = 0; i < n; ++i) scratch[i] = finite_value(scratch[i], largest);
        store_row(texture, y, z, scratch, width);
    });
}

}  // namespace

VELOTONE_KERNEL(args::finite_source::kernel, finite_source_rows, reads_own_pixel_only,
                texture_argument("texture", args::finite_source::texture, Access::read_write));

}  // namespace velotone::kernels
