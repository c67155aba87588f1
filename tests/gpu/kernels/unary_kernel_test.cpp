/*
 * Checks separable blurs from their weights up to the finished picture. Weight functions turn a
 * plane's options into a row of taps and a scale; the kernels convolve across and down with those
 * taps, on smaller planes when the scale is below 1. A plane without taps is inactive. The picture
 * tests take their taps from the same weight functions, so the numbers in the weight tests are
 * what pins those down.
 */
#include "gpu/kernels/unary_kernel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::GpuQueue;
using testing::Image;

// Only plane 0 gets a radius. The options travel as std::any inside an optional, the form in which
// the weight functions receive user data.
std::optional<std::any> gaussian(float radius, float accuracy) {
    return std::any(GaussianBlurOptions{{radius, 0, 0, 0}, accuracy});
}

TEST(GaussianWeights, TapCountsAndScalesFollowTheRadius) {
    // Beyond a radius of 17 the plane is reduced and the radius shrinks with it: 40 at scale 0.25
    // is 10 again and gives the same 23 taps. A stricter accuracy keeps more of the tail, 33 taps
    // instead of 23 for radius 10.
    struct Case {
        float radius, accuracy;
        std::size_t taps;
        float scale;
    } cases[] = {{10, 0.001f, 23, 1.0f},  {17, 0.001f, 39, 1.0f}, {17.5f, 0.001f, 23, 0.5f},
                 {40, 0.001f, 23, 0.25f}, {10, 1e-8f, 33, 1.0f},  {0.1f, 0.001f, 7, 1.0f}};
    for (const Case& c : cases) {
        std::vector<float> w;
        EXPECT_FLOAT_EQ(gaussian_blur_weights(0, w, gaussian(c.radius, c.accuracy)), c.scale) << c.radius;
        EXPECT_EQ(w.size(), c.taps) << c.radius;
        float sum = 0;
        for (float t : w) sum += t;
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
    }
    std::vector<float> w;
    gaussian_blur_weights(0, w, gaussian(10, 0.001f));
    // The centre of 23 taps is index 11. The ratio of the end tap to it, about 0.0889, is exp(-121
    // / 50): a standard deviation of 5, half the radius.
    EXPECT_NEAR(w[11], 0.08152f, 1e-5f);
    EXPECT_NEAR(w[0], 0.007249f, 1e-6f);
    gaussian_blur_weights(0, w, gaussian(0.1f, 0.001f));
    // With a standard deviation of 0.05 the neighbours at distance 1 would weigh about exp(-200),
    // which is zero in a float, so the centre takes all the weight.
    EXPECT_FLOAT_EQ(w[3], 1.0f);
    EXPECT_FLOAT_EQ(w[0], 0.0f);
}

TEST(GaussianWeights, BadRadiiGiveNoTapsAndBadAccuracyIsRefused) {
    for (float radius : {0.0f, -3.0f, INFINITY, -INFINITY, NAN}) {
        // Starts with a tap in it, so that an empty result proves the function cleared the vector.
        std::vector<float> w{1.0f};
        EXPECT_FLOAT_EQ(gaussian_blur_weights(0, w, gaussian(radius, 0.001f)), 1.0f);
        EXPECT_TRUE(w.empty()) << radius;
    }
    // Zero, negative, above 1 and NaN are refused with an exception, whereas a bad radius just
    // means no blur.
    for (float accuracy : {0.0f, -1.0f, 1.5f, NAN}) {
        std::vector<float> w;
        EXPECT_THROW(gaussian_blur_weights(0, w, gaussian(5, accuracy)), std::invalid_argument) << accuracy;
    }
    std::vector<float> w;
    // No user data counts as no blur, but a plane index past 3 or data of another type is an
    // error.
    EXPECT_FLOAT_EQ(gaussian_blur_weights(0, w, std::nullopt), 1.0f);
    EXPECT_TRUE(w.empty());
    EXPECT_THROW(gaussian_blur_weights(4, w, gaussian(5, 0.001f)), std::out_of_range);
    EXPECT_THROW(gaussian_blur_weights(0, w, std::any(3)), std::bad_any_cast);
}

TEST(BsplineWeights, PiecewiseQuadraticProfile) {
    // The expected lists leave out the zero taps: 0.5 gives 15 taps of which only the centre is
    // nonzero, so nothing is softened. For 10 the list is empty and only the number of taps is
    // checked.
    struct Case {
        float x;
        std::size_t taps;
        std::vector<float> nonzero;
    } cases[] = {{0, 1, {1.0f}},
                 {0.5f, 15, {1.0f}},
                 {1, 15, {0.078947f, 0.842105f, 0.078947f}},
                 {2, 15, {0.033333f, 0.288889f, 0.355556f, 0.288889f, 0.033333f}},
                 {10, 27, {}}};
    for (const Case& c : cases) {
        std::vector<float> w;
        make_bspline_weights(w, c.x);
        EXPECT_EQ(w.size(), c.taps) << c.x;
        if (c.nonzero.empty()) continue;
        std::vector<float> nonzero;
        for (float t : w)
            if (t > 1e-7f) nonzero.push_back(t);
        ASSERT_EQ(nonzero.size(), c.nonzero.size()) << c.x;
        for (std::size_t i = 0; i < nonzero.size(); ++i) EXPECT_NEAR(nonzero[i], c.nonzero[i], 1e-5f);
    }
}

// Separable convolution with the given taps, the picture clamped to the edge.
Image convolve_reference(const Image& s, const std::vector<float>& taps, const std::array<bool, 4>& filtered) {
    // The taps are centred, so their number must be odd: 23 taps have their centre at 11 and reach
    // 11 pixels each way.
    const int c = int(taps.size() - 1) / 2;
    const auto at = [&](const Image& im, int x, int y, int ch) {
        return im.at(std::clamp(x, 0, int(im.width) - 1), std::clamp(y, 0, int(im.height) - 1), ch);
    };
    // The first pass runs over rows into a full picture, because the second needs finished values
    // from the rows above and below.
    Image across(s.width, s.height);
    for (std::size_t y = 0; y < s.height; ++y)
        for (std::size_t x = 0; x < s.width; ++x)
            for (int ch = 0; ch < 4; ++ch) {
                float v = 0;
                for (int k = 0; k < int(taps.size()); ++k) v += taps[k] * at(s, int(x) + k - c, int(y), ch);
                across.at(x, y, ch) = v;
            }
    return Image::from(s.width, s.height, [&](std::size_t x, std::size_t y, int ch) {
        // An unfiltered channel comes from the source itself, not from the first pass, which has
        // filtered all four.
        if (!filtered[ch]) return s.at(x, y, ch);
        float v = 0;
        for (int k = 0; k < int(taps.size()); ++k) v += taps[k] * at(across, int(x), int(y) + k - c, ch);
        return v;
    });
}

TEST(GaussianBlur, MatchesASeparableReferenceAndCopiesTheAlpha) {
    GpuQueue queue;
    const Image image = Image::pattern(31, 17);
    std::vector<float> taps;
    gaussian_blur_weights(0, taps, gaussian(4.0f, 0.001f));
    // Filled with 9 so that an alpha the kernel failed to copy would show. A radius of 4 stays at
    // full size, which the reference needs as it knows no scales.
    auto destination = testing::upload(queue, Image(31, 17, 9.0f));
    GaussianBlur blur(queue, testing::upload(queue, image), destination, 4.0f, ChannelsTransform{}, 0, 0.001f, false,
                      testing::kernel_library());
    EXPECT_FALSE(blur.get_active()[3]);
    blur.process();
    EXPECT_TRUE(testing::images_near(convolve_reference(image, taps, {true, true, true, false}),
                                     testing::download(destination), 1e-4f));
}

TEST(GaussianBlur, InPlaceAndOnReducedPlanesKeepsFlatAreasAndTheMean) {
    GpuQueue queue;
    // A wide radius runs on quarter-size planes; a flat picture stays flat
    // and the mean of a varied one is kept.
    for (const Image& image : {Image(64, 48, 0.5f), Image::pattern(64, 48)}) {
        auto texture = testing::upload(queue, image);
        // The array form gives alpha a radius too, so all four channels take part in the means
        // below.
        GaussianBlur blur(queue, texture, texture, std::array<float, 4>{40, 40, 40, 40}, ChannelsTransform{}, 0, 0.001f,
                          false, testing::kernel_library());
        EXPECT_FLOAT_EQ(blur.get_scales()[0].x, 0.25f);
        blur.process();
        const Image out = testing::download(texture);
        double mean_in = 0, mean_out = 0;
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            mean_in += image.pixels[i];
            mean_out += out.pixels[i];
        }
        EXPECT_NEAR(mean_out / image.pixels.size(), mean_in / image.pixels.size(), 0.02);
        // Picks out the flat picture, whose values are all equal. Only that one must come back
        // unchanged; the varied one is held to its mean.
        if (image.pixels[0] == image.pixels[5]) {
            EXPECT_TRUE(testing::images_near(image, out, 1e-5f));
        }
    }
}

TEST(GaussianBlur, RadiusAndAccuracySetters) {
    GpuQueue queue;
    GaussianBlur blur(queue, 3.0f, ChannelsTransform{}, 0, 0.001f, false, testing::kernel_library());
    // A single radius applies to the first three channels and leaves alpha at 0, hence inactive.
    EXPECT_EQ(blur.get_radius(), (std::array<float, 4>{3, 3, 3, 0}));
    blur.set_radius(std::array<float, 4>{10, 0, 0, 0});
    // The setters rebuild the taps at once, with no run in between: 23 for radius 10, none for a
    // radius of 0, and 33 after the accuracy changes.
    EXPECT_EQ(blur.get_row_sizes()[0], 23);
    EXPECT_EQ(blur.get_row_sizes()[1], 0);
    blur.set_accuracy(1e-8f);
    EXPECT_EQ(blur.get_row_sizes()[0], 33);
    EXPECT_THROW(blur.set_accuracy(0.0f), std::invalid_argument);
    EXPECT_THROW(GaussianBlur(queue, 3.0f, ChannelsTransform{}, 0, 2.0f, false, testing::kernel_library()),
                 std::invalid_argument);

    // Weight functions without user data give no taps, so the plane is inactive rather than an
    // error.
    UnaryKernel::Options empty;
    empty.row_weights = empty.column_weights = gaussian_blur_weights;
    UnaryKernel no_data(queue, empty, ChannelsTransform{}, false, testing::kernel_library());
    EXPECT_FALSE(no_data.get_active()[0]);
    GaussianBlur from_empty(queue, 0.0f, ChannelsTransform{}, 0, 0.001f, false, testing::kernel_library());
    // With the options gone, set_radius has no accuracy to carry over and must create new options
    // holding 0.001.
    from_empty.set_user_data(std::nullopt);
    from_empty.set_radius(5.0f);
    EXPECT_FLOAT_EQ(std::any_cast<GaussianBlurOptions>(*from_empty.get_options().user_data).accuracy, 0.001f);
}

TEST(OpticalResolution, SoftensWithThePiecewiseQuadraticTaps) {
    GpuQueue queue;
    const Image image = Image::pattern(20, 12);
    std::vector<float> taps;
    // A value of 2 gives five nonzero taps, so each pixel mixes with two neighbours on either
    // side.
    make_bspline_weights(taps, 2.0f);
    auto destination = testing::blank(queue, 20, 12);
    OpticalResolution soften(queue, ChannelsTransform{}, 0, 2.0f, false, testing::kernel_library());
    soften.process(testing::upload(queue, image), destination);
    EXPECT_TRUE(testing::images_near(convolve_reference(image, taps, {true, true, true, false}),
                                     testing::download(destination), 1e-4f));
}

TEST(UnaryKernel, WithoutSourceDoesNothing) {
    GpuQueue queue;
    auto destination = testing::upload(queue, Image(4, 4, 3.0f));
    GaussianBlur blur(queue, nullptr, destination, 2.0f, ChannelsTransform{}, 0, 0.001f, false,
                      testing::kernel_library());
    // With a null source the run returns without an exception and leaves the destination at its
    // 3s.
    blur.process();
    EXPECT_TRUE(testing::images_near(Image(4, 4, 3.0f), testing::download(destination), 0.0f));
}

}  // namespace
}  // namespace velotone
