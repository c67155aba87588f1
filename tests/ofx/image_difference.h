#pragma once

#include <algorithm>
#include <cmath>

#include "host/image.h"

namespace velotone::testing {

// The largest difference of any channel of any pixel of two pictures of one
// size.
inline double largest_difference(const host::Image& a, const host::Image& b) {
    double largest = 0.0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            for (int c = 0; c < 4; ++c)
                largest = std::max(largest, double(std::abs(a.pixel(x, y)[c] - b.pixel(x, y)[c])));
        }
    }
    return largest;
}

}  // namespace velotone::testing
