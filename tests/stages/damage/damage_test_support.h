#pragma once

// Patch pictures and bundles made by code for the film damage tests.

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <cstdint>
#include <memory>
#include <vector>

#include "stages/damage/patch_bundle.h"
#include "states/damage_types.h"

namespace velotone::testing {

// A PNG of a width x height grey picture of `value` (0 to 255), 8-bit RGB.
inline std::vector<uint8_t> grey_png(int width, int height, uint8_t value) {
    cv::Mat picture(height, width, CV_8UC3, cv::Scalar(value, value, value));
    std::vector<uint8_t> bytes;
    cv::imencode(".png", picture, bytes);
    return bytes;
}

// `count` pictures of each square size, the n-th of a size with grey 255 - n.
inline PatchImageSet square_patches(const std::vector<int>& sizes, int count) {
    PatchImageSet set;
    for (int size : sizes)
        for (int n = 0; n < count; ++n) set.push_back(grey_png(size, size, uint8_t(255 - n)));
    return set;
}

// The built-in dust record with another id, and a bundle of square patches
// for it.
inline states::PatchState test_type(const char* id = "test-dust") {
    states::PatchState state = states::builtin_damage_types().front();
    state.id = id;
    return state;
}

inline std::shared_ptr<const PatchBundle> square_bundle(const states::PatchState& state, const std::vector<int>& sizes,
                                                        int count) {
    return std::make_shared<const PatchBundle>(state, square_patches(sizes, count), std::vector<int32_t>{0, 1}, 512);
}

}  // namespace velotone::testing
