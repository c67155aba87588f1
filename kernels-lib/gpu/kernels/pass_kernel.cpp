// The pass kernel: copies the source texture into the destination.
#include "gpu/kernels/pass_kernel_arguments.h"
#include "gpu/kernels/pass_rows.h"
#include "support/arguments.h"
#include "support/grid_rows.h"
#include "support/pixels.h"
#include "support/resampling.h"
#include "support/rows.h"
#include "support/scratch.h"
#include "support/streaming.h"

namespace velotone::kernels {

// Picks between a straight copy and a bilinear redraw from the two textures' sizes, handing the
// row range on unchanged; it has external linkage because pass_rows.h declares it for other
// kernels.
void pass_rows(const Arguments& a, uint32_t begin, uint32_t end) {
    const TextureView& src = texture(a, args::pass_kernel::source);
    const TextureView& dst = texture(a, args::pass_kernel::destination);
    // With either texture absent nothing is written.
    if (!src.data || !dst.data) return;
    // One differing side is enough: 640 x 480 into 640 x 240 is resampled. Depth and format play
    // no part in the choice.
    if (src.width != dst.width || src.height != dst.height)
        return resample_rows(a, src, dst, Filter::bilinear, begin, end);
    copy_texture_rows(a, src, dst, begin, end);
}

VELOTONE_KERNEL(args::pass_kernel::kernel, pass_rows, reads_own_pixel_only | writes_whole_rows,
                texture_argument("source", args::pass_kernel::source, Access::read),
                texture_argument("destination", args::pass_kernel::destination, Access::write));

}  // namespace velotone::kernels
