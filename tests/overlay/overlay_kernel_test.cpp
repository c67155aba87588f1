/*
 * Checks how an overlay image is scaled and placed for a destination, then how it is blended over
 * a source picture. The fit tests set an image and a destination and read the fitted size and
 * offset without calling process(). The blend tests run process() and compare the downloaded
 * pixels with values worked out on the CPU. A fit needs both image and destination, in either
 * order, and a later destination replaces it.
 */
#include "overlay/overlay_kernel.h"

#include <gtest/gtest.h>

#include <utility>

#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::blank;
using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::images_near;
using testing::upload;

// A destination size, the size the 3840 x 2160 image must shrink to, and the offset at which it is
// placed there.
struct FitCase {
    std::size_t width, height;
    std::size_t fitted_width, fitted_height;
    float offset_x, offset_y;
};

class OverlayFitTest : public ::testing::TestWithParam<FitCase> {};

// The legend pictures are 3840 x 2160; the fit keeps their aspect, sets
// them at the left edge of any frame shape and centres them from top to
// bottom.
TEST_P(OverlayFitTest, FitsTheImageToTheLeftEdge) {
    const FitCase& c = GetParam();
    GpuQueue queue;
    OverlayKernel overlay(queue, blank(queue, 3840, 2160), {}, 1);
    overlay.set_destination(blank(queue, c.width, c.height));
    ASSERT_TRUE(overlay.get_fitted_image());
    EXPECT_EQ(overlay.get_fitted_image()->get_width(), c.fitted_width);
    EXPECT_EQ(overlay.get_fitted_image()->get_height(), c.fitted_height);
    EXPECT_EQ(float(overlay.get_offset().x), c.offset_x);
    EXPECT_EQ(float(overlay.get_offset().y), c.offset_y);
}

// The smaller of the two axis ratios sets the scale, and fractions of a pixel are dropped: 2048 x
// 858 gives 858 / 2160 * 3840 = 1525.3, so 1525 columns. Spare width stays on the right, hence x =
// 0 throughout; spare height is halved, (1080 - 810) / 2 = 135.
INSTANTIATE_TEST_SUITE_P(Destinations, OverlayFitTest,
                         ::testing::Values(FitCase{1920, 1080, 1920, 1080, 0.0f, 0.0f},
                                           FitCase{4096, 2160, 3840, 2160, 0.0f, 0.0f},
                                           FitCase{2048, 858, 1525, 858, 0.0f, 0.0f},
                                           FitCase{1920, 400, 711, 400, 0.0f, 0.0f},
                                           FitCase{1440, 1080, 1440, 810, 0.0f, 135.0f},
                                           // 1000 / 3840 * 3840 falls just below 1000 in floats.
                                           FitCase{1000, 750, 999, 562, 0.0f, 94.0f}));

TEST(OverlayKernel, RefitsWhenTheDestinationChanges) {
    GpuQueue queue;
    OverlayKernel overlay(queue, blank(queue, 3840, 2160), {}, 0);
    overlay.set_destination(blank(queue, 1000, 750));
    // The first destination gave a y offset of 94, so a fit kept from it would show here.
    overlay.set_destination(blank(queue, 1440, 1080));
    EXPECT_EQ(float(overlay.get_offset().x), 0.0f);
    EXPECT_EQ(float(overlay.get_offset().y), 135.0f);
}

TEST(OverlayKernel, DestinationBeforeImageFitsOnlyOnceTheImageArrives) {
    GpuQueue queue;
    OverlayKernel overlay(queue, {}, 0);
    overlay.set_destination(blank(queue, 1440, 1080));
    EXPECT_FALSE(overlay.get_fitted_image());
    overlay.set_image(blank(queue, 3840, 2160));
    ASSERT_TRUE(overlay.get_fitted_image());
    EXPECT_EQ(overlay.get_fitted_image()->get_height(), 810u);
}

TEST(OverlayKernel, DestinationsWithoutRoomSkipTheOverlay) {
    GpuQueue queue;
    // The scaled image falls below a usable size here: 1 x 800 allows a scale of 1 / 3840, which
    // makes the height 2160 / 3840 = 0.56 of a pixel.
    const std::pair<std::size_t, std::size_t> sizes[] = {{1, 1}, {1000, 1}, {1, 800}, {2, 1}};
    for (const auto& [w, h] : sizes) {
        const Image picture = Image::pattern(w, h);
        auto destination = blank(queue, w, h);
        OverlayKernel overlay(queue, upload(queue, picture), destination, upload(queue, Image(3840, 2160, 1.0f)), {},
                              1);
        EXPECT_FALSE(overlay.get_fitted_image()) << w << " x " << h;
        // With no fitted image, process() still has to carry the source to the destination; the
        // zero tolerance demands an exact copy.
        overlay.process();
        EXPECT_TRUE(images_near(picture, download(destination), 0.0f)) << w << " x " << h;
    }
}

// An 8 x 4 image in an 8 x 6 destination sits at (0, 1); its left half is
// opaque red, its right half half-transparent red, drawn at opacity 0.5.
TEST(OverlayKernel, ComposesTheFittedImageWithItsAlpha) {
    GpuQueue queue;
    const Image picture = Image::from(8, 6, [](std::size_t, std::size_t, int c) { return c == 3 ? 0.5f : 0.2f; });
    const Image image = Image::from(8, 4, [](std::size_t x, std::size_t, int c) {
        if (c == 3) return x < 4 ? 1.0f : 0.5f;
        return c == 0 ? 1.0f : 0.0f;
    });
    auto destination = blank(queue, 8, 6);
    OverlayKernel overlay(queue, upload(queue, picture), destination, upload(queue, image), {0.5f, false, true}, 0);
    EXPECT_EQ(float(overlay.get_offset().y), 1.0f);
    overlay.process();
    // Traced for red over 0.2: the left half has k = 0.5 and gives 0.6, the right half k = 0.25
    // and gives 0.4. Alpha moves towards 1 and not towards the image's own alpha, so 0.5 becomes
    // 0.75 and 0.625. Rows 0 and 5 lie outside the image and keep the source.
    const Image expected = Image::from(8, 6, [&](std::size_t x, std::size_t y, int c) {
        const float below = picture.at(x, y, c);
        if (y < 1 || y > 4) return below;
        const float k = 0.5f * (x < 4 ? 1.0f : 0.5f);
        const float over = c == 0 || c == 3 ? 1.0f : 0.0f;
        return below + (over - below) * k;
    });
    EXPECT_TRUE(images_near(expected, download(destination), 1e-5f));
}

TEST(OverlayKernel, InPlaceLeavesThePictureOutsideTheImage) {
    GpuQueue queue;
    const Image picture = Image::pattern(16, 12);
    auto texture = upload(queue, picture);
    // One texture is both source and destination. The 4 x 2 image is enlarged to 16 x 8 and sits
    // at y = 2, so it covers rows 2 to 9: row 0 must survive and row 5 must turn white across the
    // full width.
    OverlayKernel overlay(queue, texture, texture, upload(queue, Image(4, 2, 1.0f)), {}, 0);
    overlay.process();
    const Image out = download(texture);
    for (std::size_t x = 0; x < 16; ++x) {
        EXPECT_EQ(out.at(x, 0, 0), picture.at(x, 0, 0));
        EXPECT_EQ(out.at(x, 5, 1), 1.0f);
    }
}

}  // namespace
}  // namespace velotone
