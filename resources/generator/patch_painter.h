#pragma once

// Film damage patches: light marks on black, one 8-bit grey picture each.

#include <opencv2/core.hpp>

#include "random.h"

namespace velotone::imagegen {

// A dust particle: a soft irregular speck, a clump of grains or a short fibre.
cv::Mat paint_dust(int size, Random& random);
// A hair: a thin curved strand of varying width, tapered at both ends.
cv::Mat paint_hair(int size, Random& random);
// A scratch: long vertical streaks that come and go along their length.
cv::Mat paint_scratch(int width, int height, Random& random);

}  // namespace velotone::imagegen
