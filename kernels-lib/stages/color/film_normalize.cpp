// The film normalise kernel: the picture into the film tables' domain.
#include "gpu/kernels/pass_rows.h"
#include "stages/color/film_normalize_arguments.h"

namespace velotone::kernels::color {

using namespace velotone::cpu::abi;
namespace fn = args::film_normalize;

// The film profile tables are made for the working encoding, whose 0..1 is
// their domain, so the picture enters them as it is: n = v for every
// channel, in both directions (inverse changes nothing). Values
// outside 0..1 pass too; a profile's sampling clamps them, and a film path
// without a stock leaves the picture unchanged.
// Arguments: stages/color/film_normalize_arguments.h.
VELOTONE_KERNEL(fn::kernel, pass_rows, reads_own_pixel_only | writes_own_rows_only,
                texture_argument("source", fn::source, Access::read),
                texture_argument("destination", fn::destination, Access::write),
                value_argument("inverse", fn::inverse));

}  // namespace velotone::kernels::color
