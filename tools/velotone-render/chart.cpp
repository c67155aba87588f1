/*
 * Paints the test chart from top to bottom as bands that meet without gaps, so each pixel is
 * written once. Each band supplies a small function that returns a colour: the ramp hands it
 * straight to fill_band, the others go through fill_patches, which finds the patch and draws its
 * frame.
 */
#include "chart.h"

#include <algorithm>
#include <array>

namespace velotone::render {

namespace {

using Colour = std::array<float, 3>;

// Dark enough to frame the light patches, apart from the 0 and 0.1 steps.
constexpr Colour kPatchBorder{0.05f, 0.05f, 0.05f};

constexpr Colour kSkinTones[] = {
    {0.96f, 0.80f, 0.69f}, {0.91f, 0.72f, 0.60f}, {0.78f, 0.58f, 0.47f},
    {0.65f, 0.45f, 0.34f}, {0.46f, 0.32f, 0.24f}, {0.30f, 0.20f, 0.15f},
};

// The patch number indexes this table and kSkinTones directly, so the count of 6 passed to
// fill_patches has to match their lengths.
constexpr Colour kColours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 0}};

// Fills rows [top, bottom) counted from the top of the picture.
template <class ColourAt>
void fill_band(host::Image& image, int top, int bottom, ColourAt colour_at) {
    for (int row = top; row < bottom; ++row) {
        // The picture stores its rows bottom up: at height 720, row 0 of the chart is y = 719.
        const int y = image.height() - 1 - row;
        for (int x = 0; x < image.width(); ++x) {
            const Colour colour = colour_at(x, row);
            float* pixel = image.pixel(x, y);
            pixel[0] = colour[0];
            pixel[1] = colour[1];
            pixel[2] = colour[2];
            pixel[3] = 1.0f;
        }
    }
}

// Patches side by side in [top, bottom), each framed by a border.
template <class PatchColour>
void fill_patches(host::Image& image, int top, int bottom, int count, PatchColour patch_colour) {
    // 6 pixels at height 720, and never less than 2 in small pictures.
    const int border = std::max(2, image.height() / 120);
    fill_band(image, top, bottom, [&](int x, int row) {
        // Rounding can put an edge column in the neighbouring patch: with 11 patches over 1280
        // pixels, patch 0 ends at 116, yet column 116 still gives 116 * 11 / 1280 = 0. The frame
        // covers such columns.
        const int patch = std::min(count - 1, x * count / image.width());
        const int left = patch * image.width() / count;
        const int right = (patch + 1) * image.width() / count;
        const bool framed = x < left + border || x >= right - border || row < top + border || row >= bottom - border;
        return framed ? kPatchBorder : patch_colour(patch);
    });
}

}  // namespace

host::Image make_test_chart(int width, int height) {
    host::Image chart(width, height);
    const int band = height / 5;
    fill_band(chart, 0, band, [&](int x, int) {
        // A picture one pixel wide would otherwise divide by zero.
        const float grey = width > 1 ? float(x) / float(width - 1) : 0.0f;
        return Colour{grey, grey, grey};
    });
    fill_patches(chart, band, 2 * band, 11, [](int patch) {
        const float grey = float(patch) / 10.0f;
        return Colour{grey, grey, grey};
    });
    // Both colour rows share what three bands leave: (720 - 3 * 144) / 2 = 144.
    const int colour_rows = (height - 3 * band) / 2;
    fill_patches(chart, 2 * band, 2 * band + colour_rows, 6, [](int patch) {
        const Colour& full = kColours[patch];
        return Colour{full[0] * 0.75f, full[1] * 0.75f, full[2] * 0.75f};
    });
    fill_patches(chart, 2 * band + colour_rows, 2 * band + 2 * colour_rows, 6,
                 [](int patch) { return kColours[patch]; });
    // Ends at height, so rows lost to integer division above fall to this band.
    fill_patches(chart, 2 * band + 2 * colour_rows, height, 6, [](int patch) { return kSkinTones[patch]; });
    return chart;
}

}  // namespace velotone::render
