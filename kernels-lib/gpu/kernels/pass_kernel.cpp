// The pass kernel: copies the source texture into the destination.
#include "gpu/kernels/pass_kernel_arguments.h"
#include "gpu/kernels/pass_rows.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/resampling.h"
#include "support/rows.h"
#include "support/scratch.h"

namespace velotone::kernels {

void pass_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, args::pass_kernel::source);
    const TextureView& dst = texture(a, args::pass_kernel::destination);
    if (!src.data || !dst.data) return;
    if (src.width != dst.width || src.height != dst.height) return resample_rows(a, src, dst, Filter::bilinear, begin, end);
    const uint32_t width = columns(a, dst);
    float* scratch = src.format != dst.format ? thread_scratch(0, 4 * std::size_t(width)) : nullptr;
    for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
        if (src.format == dst.format) {
            std::memcpy(row_pointer<std::byte>(dst, y, z), row_pointer<std::byte>(src, y, clamp_coordinate(z, src.depth)),
                        std::size_t(width) * bytes_per_pixel(dst.format));
        } else {
            store_row(dst, y, z, float_row(src, y, z, scratch, width), width);
        }
    });
}

VELOTONE_KERNEL(args::pass_kernel::kernel, pass_rows, reads_own_pixel_only | writes_own_rows_only,
                texture_argument("source", args::pass_kernel::source, Access::read),
                texture_argument("destination", args::pass_kernel::destination, Access::write));

}  // namespace velotone::kernels
