// Resample, blend and morphology kernels against plain reference loops.
#include <gtest/gtest.h>

#include <cmath>

#include "gpu/cpu/resources.h"
#include "gpu/kernels/blend_kernel.h"
#include "gpu/kernels/morph_kernel.h"
#include "gpu/kernels/resample_kernel.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::GpuQueue;
using testing::Image;
using PF = TextureDesc::PixelFormat;

// Coordinates outside the picture read the nearest edge pixel: x = -1 reads column 0 and x = width
// reads column width - 1. The sizes are cast to int before the subtraction so that negative
// coordinates compare as signed numbers. The picture needs at least one pixel each way, as
// std::clamp needs an upper bound that is not below the lower one.
float clamped(const Image& s, int x, int y, int c) {
    return s.at(std::clamp(x, 0, int(s.width) - 1), std::clamp(y, 0, int(s.height) - 1), c);
}

// A separable reference: weights w(t) over the source pixels around each
// destination centre, normalised, clamped to the edge.
Image separable_reference(const Image& s, std::size_t w, std::size_t h, int reach, float (*profile)(float)) {
    return Image::from(w, h, [&](std::size_t x, std::size_t y, int c) {
        // The centre of destination pixel x lies at x + 0.5; it is scaled to source units and
        // moved back by 0.5 to count in pixel indices. From 16 to 8 columns, x = 0 gives 0.5 * 2 -
        // 0.5 = 0.5, halfway between source columns 0 and 1.
        const double cx = (x + 0.5) * s.width / w - 0.5, cy = (y + 0.5) * s.height / h - 0.5;
        double sum = 0, weight = 0;
        // The window holds 2 * reach pixels each way: with cy = 0.5 and reach 2 it runs from -1 to
        // 2. When cy is a whole number, the pixel at distance reach on the low side is left out,
        // which loses nothing because the profiles are zero there.
        for (int j = int(std::floor(cy)) - reach + 1; j <= int(std::floor(cy)) + reach; ++j)
            for (int i = int(std::floor(cx)) - reach + 1; i <= int(std::floor(cx)) + reach; ++i) {
                // Distances are in source pixels whatever the destination size, so the profile is
                // not widened when the picture shrinks.
                const double wij = profile(float(cx - i)) * profile(float(cy - j));
                sum += wij * clamped(s, i, j, c);
                weight += wij;
            }
        // Dividing by the weights actually summed keeps a flat picture flat even where the profile
        // values do not add up to exactly 1.
        return float(sum / weight);
    });
}

// Falls from 1 at distance 0 to 0 at distance 1, so with reach 1 this is linear interpolation: a
// centre a quarter of the way between two pixels weighs them 0.75 and 0.25.
float tent(float t) { return std::max(0.0f, 1.0f - std::fabs(t)); }
// A cubic that is 1 at 0 and 0 at distances 1 and 2, so a centre right on a source pixel returns
// that pixel. Between 1 and 2 it is negative: halfway between pixels the weights are -0.0625,
// 0.5625, 0.5625, -0.0625, which add up to 1 but can overshoot the source range.
float keys(float t) {
    t = std::fabs(t);
    return t < 1 ? 1.5f * t * t * t - 2.5f * t * t + 1 : t < 2 ? -0.5f * t * t * t + 2.5f * t * t - 4 * t + 2 : 0;
}
// A cubic that is never negative: 2/3 at 0, 1/6 at distance 1, 0 from 2 on. Even a centre right on
// a source pixel mixes in its neighbours, so this profile softens where the one above reproduces.
float bspline(float t) {
    t = std::fabs(t);
    return t < 1 ? 0.5f * t * t * t - t * t + 2.0f / 3 : t < 2 ? (2 - t) * (2 - t) * (2 - t) / 6 : 0;
}

TEST(ResampleKernel, ModesMatchTheirFilters) {
    GpuQueue queue;
    const Image image = Image::pattern(16, 12);
    auto source = testing::upload(queue, image);
    struct Case {
        uint32_t mode;
        int reach;
        float (*profile)(float);
    } cases[] = {{0, 1, tent}, {1, 2, keys}, {2, 2, bspline}};
    // The sizes cover exact halving, enlarging both ways by uneven factors, and shrinking the
    // width while the height stays at 12. Mode 3 has no profile here and is checked by the box
    // average test.
    for (const Case& c : cases)
        for (auto [w, h] : {std::pair<std::size_t, std::size_t>{8, 6}, {24, 31}, {5, 12}}) {
            auto destination = testing::blank(queue, w, h);
            ResampleKernel kernel(queue, source, destination, c.mode, false, testing::kernel_library());
            EXPECT_EQ(kernel.get_name(), ResampleKernel::kernel_name(c.mode));
            kernel.process();
            EXPECT_TRUE(testing::images_near(separable_reference(image, w, h, c.reach, c.profile),
                                             testing::download(destination), 2e-5f))
                << c.mode << " " << w << "x" << h;
        }
    // Modes run from 0 to 3; the constructor itself must refuse the next number, before any
    // texture is given.
    EXPECT_THROW(ResampleKernel(queue, 4), std::out_of_range);
}

// The bytes of a texture of 8-bit pixels.
std::vector<uint8_t> texture_bytes(const std::shared_ptr<TextureHolder>& texture) {
    // The rows come out tightly packed, 4 bytes a pixel, so byte i matches value i of an Image of
    // the same size. The cast is not checked at run time and needs a texture whose memory is a
    // cpu::Texture.
    const uint32_t w = uint32_t(texture->get_width()), h = uint32_t(texture->get_height());
    std::vector<uint8_t> bytes(std::size_t(w) * h * 4);
    static_cast<const cpu::Texture*>(texture->get_memory())
        ->get_bytes(bytes.data(), std::size_t(w) * 4, bytes.size(), {}, {w, h, 1});
    return bytes;
}

// Half-float and 8-bit sources resample as the float pictures of their
// values, and 8-bit destinations hold those results rounded to bytes.
TEST(ResampleKernel, HalfAndByteTexturesResampleAsTheirFloatValues) {
    GpuQueue queue;
    const std::size_t sw = 19, sh = 13;
    auto half = testing::upload(queue, Image::pattern(sw, sh), PF::rgba16float);
    std::vector<uint8_t> bytes(sw * sh * 4);
    Image byte_values(sw, sh);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // 37 is odd, so any 256 values in a row take each byte value once; the 19 * 13 * 4 = 988
        // values here therefore cover them all.
        bytes[i] = uint8_t(i * 37 % 256);
        byte_values.pixels[i] = bytes[i] / 255.0f;
    }
    auto byte_texture = TextureHolder::Make(queue, testing::image_desc(sw, sh, PF::rgba8uint), bytes.data());
    // The values of the half texture are read back from it instead of taken from the pattern. The
    // rounding to halves is then already in them, which is what lets the comparison below ask for
    // equality.
    const std::pair<std::shared_ptr<TextureHolder>, Image> sources[] = {{half, testing::download(half)},
                                                                        {byte_texture, byte_values}};
    for (const auto& [source, values] : sources) {
        auto floats = testing::upload(queue, values);
        for (uint32_t mode = 0; mode < 4; ++mode)
            for (auto [w, h] : {std::pair<std::size_t, std::size_t>{9, 6}, {38, 27}, {19, 13}, {5, 30}}) {
                // Three runs share each mode and size: the source into floats, its float copy into
                // floats, and the source into bytes. The second run gives the expected values for
                // the other two.
                auto from_source = testing::blank(queue, w, h), from_floats = testing::blank(queue, w, h);
                auto into_bytes = testing::blank(queue, w, h, PF::rgba8uint);
                ResampleKernel(queue, source, from_source, mode, false, testing::kernel_library()).process();
                ResampleKernel(queue, floats, from_floats, mode, false, testing::kernel_library()).process();
                ResampleKernel(queue, source, into_bytes, mode, false, testing::kernel_library()).process();
                const Image expected = testing::download(from_floats);
                EXPECT_TRUE(testing::images_near(expected, testing::download(from_source), 0.0f))
                    << int(source->get_pixel_format()) << " mode " << mode << " " << w << "x" << h;
                const std::vector<uint8_t> rounded = texture_bytes(into_bytes);
                // Results outside 0 to 1, such as the overshoot of mode 1, are clamped before
                // scaling, and std::lround takes halves away from zero: 0.5 * 255 = 127.5 becomes
                // 128. ASSERT ends the test at the first wrong byte instead of reporting
                // thousands.
                for (std::size_t i = 0; i < rounded.size(); ++i)
                    ASSERT_EQ(rounded[i], std::lround(std::clamp(expected.pixels[i], 0.0f, 1.0f) * 255.0f))
                        << int(source->get_pixel_format()) << " mode " << mode << " " << w << "x" << h << " value "
                        << i;
            }
    }
}

TEST(ResampleKernel, BoxAverageIsTheMeanOfTheCoveredArea) {
    GpuQueue queue;
    const Image image = Image::pattern(12, 9);
    auto destination = testing::blank(queue, 4, 3);
    ResampleKernel(queue, testing::upload(queue, image), destination, 3, false, testing::kernel_library()).process();
    // From 12 x 9 to 4 x 3 each destination pixel covers exactly 3 x 3 source pixels, so the
    // expected value is their plain mean with no partial pixels.
    const Image expected = Image::from(4, 3, [&](std::size_t x, std::size_t y, int c) {
        float sum = 0;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) sum += image.at(3 * x + i, 3 * y + j, c);
        return sum / 9;
    });
    EXPECT_TRUE(testing::images_near(expected, testing::download(destination), 1e-5f));
    // 8 -> 3: partial pixels count by their covered fraction (8/3 wide).
    Image row(8, 1);
    for (std::size_t x = 0; x < 8; ++x) row.at(x, 0, 0) = float(x);
    auto narrow = testing::blank(queue, 3, 1);
    ResampleKernel(queue, testing::upload(queue, row), narrow, 3, false, testing::kernel_library()).process();
    const float third = 8.0f / 3;
    // The first pixel covers 0 to 2.667: pixels 0 and 1 whole and two thirds of pixel 2, so (0 + 1
    // + 1.333) / 2.667 = 0.875.
    const float first = (0 + 1 + 2 * (third - 2)) / third;
    EXPECT_NEAR(testing::download(narrow).at(0, 0, 0), first, 1e-5f);
    // The middle pixel covers 2.667 to 5.333: a third of pixel 2, all of 3 and 4, and a third of
    // 5. That is (0.667 + 3 + 4 + 1.667) / 2.667 = 3.5.
    EXPECT_NEAR(testing::download(narrow).at(1, 0, 0), 3.5f, 1e-5f);
}

TEST(BlendKernel, MixesOrAddsUnderOpacityAndMask) {
    GpuQueue queue;
    const Image picture = Image::pattern(6, 4);
    // The overlay runs from -1.5 to 8, so a kernel that clamped its input or result to 0 to 1
    // would fail.
    const Image overlay =
        Image::from(6, 4, [](std::size_t x, std::size_t y, int c) { return float(x + y) - c * 0.5f; });
    const Image mask = Image::from(3, 2, [](std::size_t x, std::size_t, int) { return x == 0 ? 0.0f : 1.0f; });
    struct Case {
        int32_t option_a, option_b;
        bool masked;
    } cases[] = {{0, 0, false}, {0, 1, false}, {1, 0, false}, {1, 1, true}, {0, 1, true}};
    for (const Case& c : cases) {
        auto destination = testing::blank(queue, 6, 4);
        BlendKernel blend(queue, testing::upload(queue, picture), destination, testing::upload(queue, overlay),
                          c.masked ? testing::upload(queue, mask) : nullptr, 0.25f, c.option_a, c.option_b, false,
                          testing::kernel_library());
        blend.process();
        const Image expected = Image::from(6, 4, [&](std::size_t x, std::size_t y, int ch) {
            // The 3 x 2 mask seen at the centres of 6 x 4 pixels: columns 0, 1 -> 0, 0.25; 2, 3 -> 0.75, 1; ...
            const float m = !c.masked ? 1.0f : std::clamp((x + 0.5f) / 2 - 0.5f, 0.0f, 1.0f);
            // Opacity and mask multiply: in column 1 of a masked case k = 0.25 * 0.25 = 0.0625,
            // and in column 0 it is 0, which leaves the picture as it was.
            const float k = 0.25f * m, s = picture.at(x, y, ch), o = overlay.at(x, y, ch);
            // With option_b at 0 the fourth channel is the picture's own, whichever way the others
            // are combined.
            if (ch == 3 && c.option_b == 0) return s;
            // A nonzero option_a adds the scaled overlay to the picture; zero moves the picture
            // towards the overlay by the fraction k.
            return c.option_a ? s + o * k : s + (o - s) * k;
        });
        EXPECT_TRUE(testing::images_near(expected, testing::download(destination), 1e-5f))
            << c.option_a << c.option_b << c.masked;
    }
}

TEST(BlendKernel, FramesLargerThanTheCachesBlendTheSame) {
    GpuQueue queue;
    const std::size_t w = 2048, h = 1100;  // 36 MB: written around the caches
    // Both pictures hold small whole numbers, so at opacity 0.5 the expected results are multiples
    // of 0.5, which floats hold exactly.
    const Image picture = Image::from(w, h, [](std::size_t x, std::size_t y, int c) { return float((x + y + c) % 7); });
    const Image overlay = Image::from(w, h, [](std::size_t x, std::size_t, int c) { return float(x % 3) + c; });
    for (auto [option_a, option_b] : {std::pair{0, 0}, {1, 1}}) {
        auto destination = testing::blank(queue, w, h);
        BlendKernel(queue, testing::upload(queue, picture), destination, testing::upload(queue, overlay), nullptr, 0.5f,
                    option_a, option_b, false, testing::kernel_library())
            .process();
        const Image expected = Image::from(w, h, [&](std::size_t x, std::size_t y, int c) {
            const float s = picture.at(x, y, c), o = overlay.at(x, y, c);
            if (c == 3 && option_b == 0) return s;
            return option_a ? s + o * 0.5f : s + (o - s) * 0.5f;
        });
        EXPECT_TRUE(testing::images_near(expected, testing::download(destination), 1e-5f)) << option_a << option_b;
    }
}

TEST(BlendKernel, WithoutOverlayPassesAndInPlaceWorks) {
    GpuQueue queue;
    const Image picture = Image::pattern(5, 5);
    auto texture = testing::upload(queue, picture);
    auto destination = testing::blank(queue, 5, 5);
    // Built without textures; process gets source and destination, and with no overlay set the
    // picture must come through unchanged despite the opacity of 0.5.
    BlendKernel plain(queue, 0.5f, 0, 1, false, testing::kernel_library());
    plain.process(texture, destination);
    EXPECT_TRUE(testing::images_near(picture, testing::download(destination), 0.0f));
    // Although no mask was given there is one to read: a single pixel of ones, which scales the
    // opacity by 1 everywhere.
    ASSERT_TRUE(plain.get_mask());
    EXPECT_TRUE(testing::images_near(Image(1, 1, 1.0f), testing::download(plain.get_mask()), 0.0f));

    const Image overlay(5, 5, 2.0f);
    // Source and destination are the same texture, so the blend must not read a pixel it has
    // already overwritten.
    BlendKernel in_place(queue, texture, texture, testing::upload(queue, overlay), nullptr, 1.0f, 0, 1, false,
                         testing::kernel_library());
    // The new opacity must reach the next run: at 0.5 the result is the mean of picture and
    // overlay, while the 1.0 given above would leave 2 everywhere.
    in_place.set_opacity(0.5f);
    in_place.process();
    const Image expected =
        Image::from(5, 5, [&](std::size_t x, std::size_t y, int c) { return (picture.at(x, y, c) + 2.0f) * 0.5f; });
    EXPECT_TRUE(testing::images_near(expected, testing::download(texture), 1e-6f));
    // Clearing the mask does not leave a null one behind.
    in_place.set_mask(nullptr);
    EXPECT_TRUE(in_place.get_mask());
}

// Takes the extreme over a square of 2 * size + 1 pixels a side, each channel on its own. Starting
// from an infinity lets the first sample win, and size 0 returns the pixel itself. Clamping cannot
// change the result, since an edge pixel read for an outside one already lies in the square.
Image morph_reference(const Image& s, int size, bool dilate) {
    return Image::from(s.width, s.height, [&](std::size_t x, std::size_t y, int c) {
        float best = dilate ? -INFINITY : INFINITY;
        for (int j = -size; j <= size; ++j)
            for (int i = -size; i <= size; ++i) {
                const float v = clamped(s, int(x) + i, int(y) + j, c);
                best = dilate ? std::max(best, v) : std::min(best, v);
            }
        return best;
    });
}

// Values that half floats hold exactly, so the half scratch texture keeps them.
Image sparse_picture(std::size_t w, std::size_t h) {
    // The values go from 0 to 3 in steps of 0.25.
    return Image::from(
        w, h, [](std::size_t x, std::size_t y, int c) { return float((x * 5 + y * 11 + c * 3) % 13) * 0.25f; });
}

TEST(MorphKernel, DilateAndErodeTakeTheExtremeOverASquare) {
    GpuQueue queue;
    const Image image = sparse_picture(13, 9);
    for (int size : {0, 1, 3}) {
        for (bool dilate : {true, false}) {
            auto destination = testing::blank(queue, 13, 9);
            std::unique_ptr<MorphKernel> kernel;
            if (dilate)
                kernel = std::make_unique<DilateKernel>(queue, size, 1, false, testing::kernel_library());
            else
                kernel = std::make_unique<ErodeKernel>(queue, size, 1, false, testing::kernel_library());
            // Both kinds run through the base class and get their textures only here. The
            // comparison asks for equality because an extreme is one of the source values, with no
            // arithmetic on it.
            kernel->process(testing::upload(queue, image), destination);
            EXPECT_TRUE(
                testing::images_near(morph_reference(image, size, dilate), testing::download(destination), 0.0f))
                << size << dilate;
        }
    }
}

TEST(MorphKernel, IterationsRepeatAndInPlaceIsSafe) {
    GpuQueue queue;
    const Image image = sparse_picture(11, 7);
    auto texture = testing::upload(queue, image);
    // Two passes over 3 x 3 squares reach as far as one over 5 x 5, so the result must equal the
    // reference of size 2.
    DilateKernel twice(queue, texture, texture, 1, 2, false, testing::kernel_library());
    twice.process();
    EXPECT_TRUE(testing::images_near(morph_reference(image, 2, true), testing::download(texture), 0.0f));

    auto untouched = testing::blank(queue, 11, 7);
    ErodeKernel none(queue, testing::upload(queue, image), untouched, 1, 0, false, testing::kernel_library());
    // With no iterations the kernel writes nothing, not even a copy of its source: the destination
    // stays as blank made it.
    none.set_iterations(0);
    none.process();
    EXPECT_TRUE(testing::images_near(Image(11, 7), testing::download(untouched), 0.0f));
}

}  // namespace
}  // namespace velotone
