// The film normalise kernel: the picture into the film tables' domain.
#include "gpu/kernels/pass_rows.h"

namespace velotone::kernels::color {

using namespace velotone::cpu::abi;

// The film profile tables are made for the working encoding, whose 0..1 is
// their domain, so the picture enters them as it is: n = v for every
// channel, in both directions (index 2, inverse, changes nothing). Values
// outside 0..1 pass too; a profile's sampling clamps them, and a film path
// without a stock leaves the picture unchanged.
// 0 source, 1 destination, 2 bool inverse.
VELOTONE_KERNEL("kernel_velotone_clut_normalize", pass_rows, reads_own_pixel_only | writes_own_rows_only,
                texture_argument("source", 0, Access::read), texture_argument("destination", 1, Access::write),
                buffer_argument("inverse", 2));

}  // namespace velotone::kernels::color
