// What the colour kernels do to pictures, checked against the light they
// stand for: the working encoding is v = L^(1/2.2) of linear light L.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

#include "stages/color/color_head.h"
#include "stages/color/film_compression.h"
#include "stages/color/film_expand.h"
#include "stages/color/film_normalize.h"
#include "stages/color/film_saturation.h"
#include "stages/color/output_blend.h"
#include "stages/color/source_boost.h"
#include "stages/color/viewport_overlay.h"
#include "stages/color/white_balance.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using velotone::testing::Image;

// The power is taken of the magnitude and the sign put back, because pow of a negative base with a
// fractional exponent is NaN. For example 0.5 decodes to about 0.218 and -0.5 to about -0.218.
double decode(double v) { return std::copysign(std::pow(std::fabs(v), 2.2), v); }
// Inverse of decode, with the same treatment of the sign; middle grey, 0.18 in light, encodes to
// about 0.459.
double encode(double l) { return std::copysign(std::pow(std::fabs(l), 1.0 / 2.2), l); }
// Takes linear light, not encoded values. The weights add up to 1, so a neutral pixel's luminance
// equals any one of its channels.
double luminance(double r, double g, double b) { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
double linear_luminance(const Image& image, std::size_t x, std::size_t y = 0) {
    return luminance(decode(image.at(x, y, 0)), decode(image.at(x, y, 1)), decode(image.at(x, y, 2)));
}

// One row of colours, alpha 0.5 so that a kernel touching alpha shows.
Image row_of(const std::vector<std::array<float, 3>>& colours) {
    Image image(colours.size(), 1);
    for (std::size_t x = 0; x < colours.size(); ++x) {
        for (int c = 0; c < 3; ++c) image.at(x, 0, c) = colours[x][c];
        image.at(x, 0, 3) = 0.5f;
    }
    return image;
}

// Runs past 1 so that a stage which clips at white fails the neutral test.
Image grey_ramp() {
    std::vector<std::array<float, 3>> greys;
    for (int i = 0; i <= 24; ++i) {
        const float v = float(i) / 20.0f;  // 0 to 1.2
        greys.push_back({v, v, v});
    }
    return row_of(greys);
}

class ColorKernels : public ::testing::Test {
protected:
    // Runs the kernel from a texture of `input` into a new one, or in place.
    Image run(Kernel& kernel, const Image& input, bool in_place = false,
              TextureDesc::PixelFormat format = TextureDesc::PixelFormat::rgba32float) {
        auto source = velotone::testing::upload(queue, input, format);
        // In place means that the kernel gets the same texture as source and destination, so it
        // must not read a pixel it has already overwritten.
        auto destination = in_place ? source : velotone::testing::blank(queue, input.width, input.height, format);
        kernel.process(source, destination);
        return velotone::testing::download(destination);
    }

    velotone::testing::GpuQueue queue;
};

// Every colour stage at its neutral settings hands a grey ramp on
// unchanged, as a separate texture, in place and in half floats.
TEST_F(ColorKernels, GreyRampPassesEveryStageAtNeutralSettings) {
    State neutral;
    // Set before the copies below are made, so the developer and density variants inherit it.
    neutral.film_compression.impact.value = 0;
    State developer = neutral;
    developer.input.developer.enabled = true;
    State preserved = neutral;
    preserved.print_options.color_head.preserve_density = true;
    preserved.print_options.toning.enabled = true;
    // As wide as the 25-pixel ramp but of another value, so the output blend shows if it lets any
    // of the unprocessed picture through at its default opacity.
    const auto unprocessed = velotone::testing::upload(queue, Image(25, 1, 0.3f));

    struct Stage {
        const char* name;
        // Kernels are made one at a time inside the loop, under the stage's trace. The lambdas
        // hold references to the states above, which outlive the loop.
        std::function<std::shared_ptr<Kernel>()> make;
    };
    const Stage stages[] = {
        {"white balance", [&] { return std::make_shared<WBKernel>(queue, neutral, nullptr, nullptr); }},
        {"source boost", [&] { return std::make_shared<SourceBoost>(queue, neutral, nullptr, nullptr); }},
        {"source boost with the developer",
         [&] { return std::make_shared<SourceBoost>(queue, developer, nullptr, nullptr); }},
        {"film compression", [&] { return std::make_shared<FilmCompression>(queue, neutral, nullptr, nullptr); }},
        {"expand", [&] { return std::make_shared<FilmExpandKernel>(queue, neutral, nullptr, nullptr); }},
        {"colour head", [&] { return std::make_shared<ColorHeadKernel>(queue, neutral, nullptr, nullptr); }},
        {"colour head, density and toning",
         [&] { return std::make_shared<ColorHeadKernel>(queue, preserved, nullptr, nullptr); }},
        {"saturation", [&] { return std::make_shared<FilmSaturationKernel>(queue, neutral, nullptr, nullptr); }},
        {"output blend",
         [&] { return std::make_shared<OutputBlendKernel>(queue, neutral, unprocessed, nullptr, nullptr); }},
    };
    const Image ramp = grey_ramp();
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        auto kernel = stage.make();
        EXPECT_TRUE(velotone::testing::images_near(ramp, run(*kernel, ramp), 2e-6f));
        // The same kernel object is run again, so a stage that carried something over from its
        // first picture would show here.
        EXPECT_TRUE(velotone::testing::images_near(ramp, run(*kernel, ramp, true), 2e-6f));
        EXPECT_TRUE(velotone::testing::images_near(
            ramp, run(*kernel, ramp, false, TextureDesc::PixelFormat::rgba16float), 1e-3f));
    }

    // Normalising and back is neutral too, negative values included.
    Image wide = grey_ramp();
    wide.at(0, 0, 0) = -0.05f;
    // The last argument selects the direction: false normalises, true goes back.
    FilmNormalizeKernel forward(queue, nullptr, nullptr, false), back(queue, nullptr, nullptr, true);
    EXPECT_TRUE(velotone::testing::images_near(wide, run(back, run(forward, wide)), 2e-6f));
}

TEST_F(ColorKernels, WhiteBalanceAdaptsTheWhiteAndKeepsTheLuminanceOfNeutrals) {
    struct Case {
        float temperature, tint;  // slider values, -100 to 100
        // Tests the direction of the colour shift, not its size; the exact demand is the luminance
        // check further down.
        std::function<bool(double r, double g, double b)> cast;
        const char* what;
    };
    const Case cases[] = {
        {60, 0, [](double r, double, double b) { return r > b; }, "warmer"},
        {-60, 0, [](double r, double, double b) { return b > r; }, "cooler"},
        {0, 60, [](double r, double g, double b) { return g < r && g < b; }, "magenta"},
        {0, -60, [](double r, double g, double b) { return g > r && g > b; }, "green"},
    };
    const Image greys = row_of({{0.2f, 0.2f, 0.2f}, {0.46f, 0.46f, 0.46f}, {0.9f, 0.9f, 0.9f}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State state;
        state.input.wb.temperature.value = c.temperature;
        state.input.wb.tint.value = c.tint;
        WBKernel kernel(queue, state, nullptr, nullptr);
        const Image out = run(kernel, greys);
        for (std::size_t x = 0; x < greys.width; ++x) {
            EXPECT_TRUE(c.cast(out.at(x, 0, 0), out.at(x, 0, 1), out.at(x, 0, 2)))
                << out.at(x, 0, 0) << " " << out.at(x, 0, 1) << " " << out.at(x, 0, 2);
            // The cast moves the channels apart, yet their weighted sum in linear light must stay
            // that of the grey that went in.
            EXPECT_NEAR(linear_luminance(out, x), linear_luminance(greys, x), 1e-5);
            EXPECT_EQ(out.at(x, 0, 3), 0.5f);
        }
        // One matrix on linear light: twice the light in, twice out.
        EXPECT_NEAR(decode(out.at(2, 0, 0)) / decode(out.at(1, 0, 0)), decode(0.9) / decode(0.46), 1e-4);
    }
}

// Just off neutral the adaptation is just off the identity: in light, each
// channel moves by a small part of the pixel's brightest channel (near
// black that part is what the encoding shows most).
TEST_F(ColorKernels, WhiteBalanceNearNeutralStaysNearTheIdentity) {
    State state;
    state.input.wb.temperature.value = 0.5f;
    state.input.wb.tint.value = -0.5f;
    WBKernel kernel(queue, state, nullptr, nullptr);
    // Values run from -0.3 to about 2.29 and differ between the channels, so negative, saturated
    // and over-white pixels are all covered.
    const Image picture = Image::from(
        37, 3, [](std::size_t x, std::size_t y, int c) { return float((x * 7 + y * 13 + c * 5) % 97) / 37.0f - 0.3f; });
    const Image out = run(kernel, picture);
    for (std::size_t y = 0; y < 3; ++y)
        for (std::size_t x = 0; x < 37; ++x) {
            // The largest magnitude in the pixel sets the tolerance, since a matrix leaks a share
            // of the strongest channel into the others. The small constant keeps the bound above
            // zero for a black pixel.
            double brightest = 0.0;
            for (int c = 0; c < 3; ++c) brightest = std::max(brightest, std::fabs(decode(picture.at(x, y, c))));
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(decode(out.at(x, y, c)), decode(picture.at(x, y, c)), 1e-2 * brightest + 1e-7)
                    << x << ", " << y << ", " << c;
        }
}

// The value of the half float with bits h (IEEE binary16).
float half_value(uint32_t h) {
    // Five exponent bits and ten mantissa bits. An exponent of 0 is zero or a subnormal, in steps
    // of 2^-24; 31 is infinity or NaN; otherwise the hidden bit 1024 is added. For example 0x3C00
    // has exponent 15 and mantissa 0, giving 1024 x 2^-10 = 1.
    const int exponent = int(h >> 10 & 31), mantissa = int(h & 1023);
    const float magnitude = exponent == 0    ? std::ldexp(float(mantissa), -24)
                            : exponent == 31 ? (mantissa ? std::nanf("") : INFINITY)
                                             : std::ldexp(float(mantissa | 1024), exponent - 25);
    // Negating also covers zero, so 0x8000 becomes -0, which the bytewise comparison below
    // distinguishes from +0.
    return h & 0x8000 ? -magnitude : magnitude;
}

// A picture of half floats is decoded by table: the result is the float
// path's (the same values held as floats, into a half-float destination)
// bit for bit, for every half float in a colour channel, beside and in
// place.
TEST_F(ColorKernels, WhiteBalanceOfHalfFloatsIsTheFloatPathsBitForBit) {
    using Format = TextureDesc::PixelFormat;
    State state;
    state.input.wb.temperature.value = 40;
    state.input.wb.tint.value = -25;
    WBKernel kernel(queue, state, nullptr, nullptr);
    const uint32_t every_half = 1u << 16;
    // Three colour channels a pixel, rows as wide as a texture may be.
    const std::size_t width = 8192, height = (every_half / 3 + width) / width;
    // The height works out as (21845 + 8192) / 8192 = 3 rows, which is 73728 colour slots for
    // 65536 patterns. The slots left over repeat the last pattern, and alpha stays at 0.5.
    const Image wanted = Image::from(width, height, [&](std::size_t x, std::size_t y, int c) {
        const std::size_t bits = 3 * (y * width + x) + std::size_t(c);
        return c == 3 ? 0.5f : half_value(uint32_t(std::min<std::size_t>(bits, every_half - 1)));
    });
    // The values as half floats hold them, as floats.
    const Image halves = velotone::testing::download(velotone::testing::upload(queue, wanted, Format::rgba16float));
    const auto expected = velotone::testing::blank(queue, halves.width, halves.height, Format::rgba16float);
    // The reference reads floats but writes half floats, so both paths round their result to the
    // same format and can be compared exactly.
    kernel.process(velotone::testing::upload(queue, halves, Format::rgba32float), expected);
    const Image reference = velotone::testing::download(expected);
    for (const bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "in place" : "beside");
        const Image out = run(kernel, halves, in_place, Format::rgba16float);
        // Compared as bytes because NaN is unequal to itself under ==, and because == would accept
        // -0 for +0.
        EXPECT_EQ(std::memcmp(out.pixels.data(), reference.pixels.data(), reference.pixels.size() * sizeof(float)), 0);
    }
}

TEST_F(ColorKernels, SourceBoostExposesInStopsAndPivotsOnMiddleGrey) {
    const float grey = float(encode(0.18));
    const Image picture = row_of({{grey, grey, grey}, {0.1f, 0.1f, 0.1f}, {0.8f, 0.8f, 0.8f}, {0.7f, 0.3f, 0.2f}});
    // Distance from middle grey in stops: 0.36 gives 1 and 0.09 gives -1.
    const auto stops = [](double l) { return std::log2(l / 0.18); };

    State exposure;
    // One and a half stops multiply the light by about 2.83. The 0.8 patch goes from 0.61 to about
    // 1.73, so exposure must not clip at 1.
    exposure.input.camera.exposure.compensation = 1.5f;
    SourceBoost exposed(queue, exposure, nullptr, nullptr);
    const Image e = run(exposed, picture);
    for (std::size_t x = 0; x < picture.width; ++x)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(decode(e.at(x, 0, c)), decode(picture.at(x, 0, c)) * std::pow(2.0, 1.5), 2e-5);

    State contrast;
    contrast.input.developer.enabled = true;
    contrast.input.developer.contrast.value = 50;  // slope 2^0.5 in log exposure
    SourceBoost contrasted(queue, contrast, nullptr, nullptr);
    const Image k = run(contrasted, picture);
    // Middle grey is the pivot: its distance in stops is 0, and no slope changes that.
    EXPECT_NEAR(k.at(0, 0, 0), grey, 1e-6);
    // The two greys on either side of the pivot. The dark one lies about 4.83 stops below it and
    // must move to about 6.84 below.
    for (std::size_t x : {1u, 2u})
        EXPECT_NEAR(stops(decode(k.at(x, 0, 1))), std::sqrt(2.0) * stops(decode(picture.at(x, 0, 1))), 1e-4);

    State midtone;
    midtone.input.developer.enabled = true;
    midtone.input.developer.midtone_point.value = 25;  // mapped 0.25: middle grey half a stop up
    SourceBoost lifted(queue, midtone, nullptr, nullptr);
    // White and black sit beside middle grey to show that the lift bends the curve between two
    // fixed ends and does not scale the whole range.
    const Image m = run(lifted, row_of({{grey, grey, grey}, {1, 1, 1}, {0, 0, 0}}));
    EXPECT_NEAR(stops(decode(m.at(0, 0, 0))), 0.5, 1e-4);
    EXPECT_NEAR(m.at(1, 0, 0), 1.0f, 1e-6);
    EXPECT_EQ(m.at(2, 0, 0), 0.0f);

    State colour;
    colour.input.developer.enabled = true;
    colour.input.developer.color_contrast.value = 0;
    SourceBoost flattened(queue, colour, nullptr, nullptr);
    const Image f = run(flattened, picture);
    // With colour contrast at 0 the coloured patch must turn grey: its red and blue, 0.7 and 0.2
    // before, meet at one value.
    EXPECT_NEAR(f.at(3, 0, 0), f.at(3, 0, 2), 1e-6);
    EXPECT_NEAR(linear_luminance(f, 3), linear_luminance(picture, 3), 1e-5);

    colour.input.developer.color_contrast.value = 100;
    colour.input.developer.color_boost.value = 100;
    SourceBoost boosted(queue, colour, nullptr, nullptr);
    const Image b = run(boosted, picture);
    // The gap between red and blue was 0.5 in the input and must grow, while the luminance check
    // below keeps the boost from passing as a change of brightness.
    EXPECT_GT(b.at(3, 0, 0) - b.at(3, 0, 2), picture.at(3, 0, 0) - picture.at(3, 0, 2));
    EXPECT_NEAR(linear_luminance(b, 3), linear_luminance(picture, 3), 1e-5);
}

TEST_F(ColorKernels, ColorHeadFiltersInDensity) {
    const float grey = float(encode(0.18));
    // Black, middle grey and white, in this order; the checks below address them as x = 0, 1 and
    // 2.
    const Image greys = row_of({{0, 0, 0}, {grey, grey, grey}, {1, 1, 1}});
    // Starts from a fresh default state on each call, so a setting made for one check does not
    // reach the next.
    const auto head_of = [&](const std::function<void(states::ColorHead&, states::SplitToning&)>& set) {
        State state;
        set(state.print_options.color_head, state.print_options.toning);
        ColorHeadKernel kernel(queue, state, nullptr, nullptr);
        return run(kernel, greys);
    };

    // A full yellow filtration halves the blue light (0.30103 density).
    const Image yellow = head_of([](auto& h, auto&) {
        h.yellow.value = 50;
        // Switched off so that the loss of light stays visible; otherwise the other channels would
        // be raised to make up for it.
        h.preserve_exposure.value = 0;
    });
    // Only blue is filtered: 0.18 x 10^-0.30103 = 0.09, while red in the next check stays where it
    // was.
    EXPECT_NEAR(decode(yellow.at(1, 0, 2)), 0.09, 1e-5);
    EXPECT_NEAR(yellow.at(1, 0, 0), grey, 1e-6);
    EXPECT_LT(linear_luminance(yellow, 1), 0.18);

    // Preserving exposure moves the neutral density back: luminance stays.
    const Image kept = head_of([](auto& h, auto&) { h.magenta.value = 40; });
    EXPECT_LT(kept.at(1, 0, 1), kept.at(1, 0, 0));
    // What is held constant is the weighted mean of the logarithms, that is of density, not linear
    // luminance. Taking logarithms of encoded values is enough, since a power law scales both
    // sides by the same 1/2.2.
    EXPECT_NEAR(std::log10(kept.at(1, 0, 0)) * 0.2126 + std::log10(kept.at(1, 0, 1)) * 0.7152 +
                    std::log10(kept.at(1, 0, 2)) * 0.0722,
                std::log10(grey), 1e-5);

    // Preserving density keeps black and white neutral.
    const Image dense = head_of([](auto& h, auto&) {
        h.cyan.value = 50;
        h.preserve_density = true;
    });
    // Black is held to exactly 0, white to within rounding, and the middle grey in between still
    // loses red to the cyan filter.
    EXPECT_EQ(dense.at(0, 0, 0), 0.0f);
    EXPECT_NEAR(dense.at(2, 0, 0), 1.0f, 1e-6);
    EXPECT_LT(dense.at(1, 0, 0), dense.at(1, 0, 1));

    // Warm shadows and cool highlights.
    const Image toned = head_of([](auto&, auto& t) {
        t.enabled = true;
        // Positive values warm a tone, so red exceeds blue; negative values cool it.
        t.shadows.value = 100;
        t.highlights.value = -100;
    });
    // The shadows are judged on a separate dark grey of 0.2, because the first patch of greys is
    // pure black and a filter that multiplies light cannot tint 0. The highlights keep their
    // default here.
    const Image dark = [&] {
        State state;
        state.print_options.toning.enabled = true;
        state.print_options.toning.shadows.value = 100;
        ColorHeadKernel kernel(queue, state, nullptr, nullptr);
        return run(kernel, row_of({{0.2f, 0.2f, 0.2f}}));
    }();
    EXPECT_GT(dark.at(0, 0, 0), dark.at(0, 0, 2));
    EXPECT_LT(toned.at(2, 0, 0), toned.at(2, 0, 2));
}

TEST_F(ColorKernels, ColorHeadWorksOnlyInsideThePictureMaskAndByItsOpacity) {
    State state;
    state.print_options.color_head.yellow.value = 50;
    state.print_options.color_head.blending.opacity.value = 50;
    const Image picture(4, 1, 0.5f);
    ColorHeadKernel kernel(queue, state, nullptr, nullptr);
    // The mask has two pixels, 0 and 1, for a picture of four. Only the outermost pixels are
    // checked, so the result does not depend on how the step between them is sampled.
    kernel.set_mask(
        velotone::testing::upload(queue, Image::from(2, 1, [](std::size_t x, std::size_t, int) { return float(x); })));
    const Image out = run(kernel, picture);
    // Exact, not near: where the mask is 0 the pixel must come through untouched.
    EXPECT_EQ(out.at(0, 0, 2), 0.5f);  // outside the picture
    State full = state;
    full.print_options.color_head.blending.opacity.value = 100;
    ColorHeadKernel unmasked(queue, full, nullptr, nullptr);
    const float filtered = run(unmasked, picture).at(3, 0, 2);
    // The reference is the same filter at full opacity without a mask. Half opacity must land
    // midway between input and reference, measured in encoded values.
    EXPECT_NEAR(out.at(3, 0, 2), 0.5f + 0.5f * (filtered - 0.5f), 1e-6);
}

TEST_F(ColorKernels, SaturationKeepsLuminance) {
    const Image colours = row_of({{0.8f, 0.3f, 0.1f}, {0.1f, 0.5f, 0.9f}, {0.4f, 0.4f, 0.4f}});
    // At 0 the colours collapse to grey; 35 checks a partial step, which a mere on-off switch
    // would fail.
    for (float saturation : {0.0f, 35.0f}) {
        State state;
        state.print_options.saturation.value = saturation;
        FilmSaturationKernel kernel(queue, state, nullptr, nullptr);
        const Image out = run(kernel, colours);
        for (std::size_t x = 0; x < colours.width; ++x) {
            EXPECT_NEAR(linear_luminance(out, x), linear_luminance(colours, x), 1e-5);
            const double s = saturation / 100.0;
            const double y = linear_luminance(colours, x);
            // Each channel moves toward the pixel's luminance in linear light. With s = 0 red
            // becomes y itself; with s = 0.35 it keeps 35 percent of its distance from y.
            EXPECT_NEAR(decode(out.at(x, 0, 0)), y + s * (decode(colours.at(x, 0, 0)) - y), 1e-5);
        }
    }
}

// Over a ramp from 0 to 16 at every level: unchanged below the roll-off's
// start w (1 - level x range), rising with slope 1 out of it, increasing
// until it meets the white point w in single precision and never beyond it.
TEST_F(ColorKernels, CompressionRollsHighlightsOffTowardTheWhitePoint) {
    std::vector<std::array<float, 3>> values;
    // Red climbs from 0 to 16 and is what the checks follow. Green is half of red, so their ratio
    // is known, and blue stays at 0.2.
    for (int i = 0; i <= 800; ++i) values.push_back({i * 0.02f, i * 0.01f, 0.2f});
    const Image ramp = row_of(values);
    State state;
    state.film_compression.white_point.value = 90;
    state.film_compression.range.value = 50;  // 0.45 of the white point at level 100
    for (float level : {20.0f, 60.0f, 100.0f}) {
        for (float density : {0.0f, 100.0f}) {
            SCOPED_TRACE(::testing::Message() << "level " << level << ", density " << density);
            state.film_compression.impact.value = level;
            state.film_compression.color_density.value = density;
            FilmCompression kernel(queue, state, nullptr, nullptr);
            const Image out = run(kernel, ramp);
            // For the white point 0.9 this gives 0.819 at level 20, 0.657 at level 60 and 0.495 at
            // level 100.
            const float start = 0.9f * (1.0f - level / 100.0f * 0.45f);
            for (std::size_t x = 0; x < ramp.width; ++x) {
                const float in = ramp.at(x, 0, 0);
                EXPECT_LE(out.at(x, 0, 0), 0.9f);
                if (in <= start) {
                    // Exact equality: below the start the kernel must hand red on without even a
                    // rounding error.
                    EXPECT_EQ(out.at(x, 0, 0), in);
                }
                // A strict rise is demanded only while the previous pixel is more than 1e-4 below
                // the white point. Nearer to it, neighbouring results can coincide in single
                // precision, so the check below allows a tiny step back.
                if (x > 0 && out.at(x - 1, 0, 0) < 0.9f - 1e-4f) {
                    EXPECT_GT(out.at(x, 0, 0), out.at(x - 1, 0, 0));
                } else if (x > 0) {
                    EXPECT_GE(out.at(x, 0, 0), out.at(x - 1, 0, 0) - 1e-6f);  // rounding at w
                }
                if (density == 100.0f && in > 0) {
                    // At full colour density green must keep its share of red, which is one half
                    // in the input, so the hue survives the roll-off. The condition on the input
                    // avoids dividing 0 by 0.
                    EXPECT_NEAR(out.at(x, 0, 1) / out.at(x, 0, 0), 0.5f, 1e-5);
                }
            }
            EXPECT_GT(out.at(ramp.width - 1, 0, 0), 0.9f - 1e-3f);
            // Smooth out of the start: just above it the picture is nearly unchanged.
            const Image near = run(kernel, row_of({{start + 0.001f, 0, 0}}));
            // A kink at the start would show here: if the slope dropped at once to 0.5, this pixel
            // would be off by 0.0005, fifty times the tolerance.
            EXPECT_NEAR(near.at(0, 0, 0), start + 0.001f, 1e-5);
        }
    }
}

TEST_F(ColorKernels, ExpandMapsTheBlackAndWhitePoints) {
    const Image picture = row_of({{0.1f, 0.1f, 0.1f}, {0.9f, 0.9f, 0.9f}, {0.5f, 0.3f, 0.7f}});
    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        State state;
        // The sliders are percentages: 10 and 90 put the black and white points at 0.1 and 0.9,
        // the values of the first two patches.
        state.expand.blacks.value = 10;
        state.expand.whites.value = 90;
        state.expand.value.mode = mode;
        FilmExpandKernel kernel(queue, state, nullptr, nullptr);
        const Image out = run(kernel, picture);
        EXPECT_NEAR(out.at(0, 0, 1), 0.0f, 1e-6);
        EXPECT_NEAR(out.at(1, 0, 1), 1.0f, 1e-6);
        if (mode == 0) {
            // Mode 0 stretches each channel by itself: (0.3 - 0.1) / 0.8 = 0.25.
            EXPECT_NEAR(out.at(2, 0, 1), (0.3f - 0.1f) / 0.8f, 1e-6);
        } else {
            // Mode 1 keeps the differences between channels: blue minus red stays 0.7 - 0.5 = 0.2,
            // where the stretch of mode 0 would widen it to 0.25.
            EXPECT_NEAR(out.at(2, 0, 2) - out.at(2, 0, 0), 0.2f, 1e-6);
        }
        // Half impact goes half the way: the white patch moves from 0.9 not to 1.0 but to 0.95.
        state.expand.value.impact = 0.5f;
        FilmExpandKernel half(queue, state, nullptr, nullptr);
        EXPECT_NEAR(run(half, picture).at(1, 0, 0), 0.95f, 1e-6);
    }
}

// The film tables take the working encoding as it is: normalising leaves
// every value where it was, below 0, in 0..1 (1.0 and 0.95 included) and
// above 1, either way.
TEST_F(ColorKernels, NormaliseHandsThePictureOnUnchanged) {
    std::vector<std::array<float, 3>> values;
    // Red covers -0.2 to 1.3 and green 0.9 to 15.9, while blue alternates between 0.95 and 1.0.
    for (int i = 0; i <= 30; ++i) values.push_back({i * 0.05f - 0.2f, 0.9f + i * 0.5f, i % 2 ? 1.0f : 0.95f});
    const Image picture = row_of(values);
    for (const bool inverse : {false, true}) {
        FilmNormalizeKernel kernel(queue, nullptr, nullptr, inverse);
        // A tolerance of 0 admits no rounding at all, unlike the round trip in the neutral test.
        EXPECT_TRUE(velotone::testing::images_near(picture, run(kernel, picture), 0.0f)) << "inverse " << inverse;
    }
}

TEST_F(ColorKernels, OutputBlendMixesWithTheUnprocessedPicture) {
    const Image processed = Image::pattern(5, 3), original(5, 3, 0.25f);
    State state;
    state.output.opacity.value = 30;
    OutputBlendKernel kernel(queue, state, velotone::testing::upload(queue, original), nullptr, nullptr);
    const Image out = run(kernel, processed);
    // Opacity 30 keeps 30 percent of the processed picture's distance from the original, in
    // encoded values and in alpha too. A processed 0.75 over 0.25 gives 0.4.
    const Image expected = Image::from(
        5, 3, [&](std::size_t x, std::size_t y, int c) { return 0.25f + (processed.at(x, y, c) - 0.25f) * 0.3f; });
    EXPECT_TRUE(velotone::testing::images_near(expected, out, 1e-6f));
    // With no unprocessed picture there is nothing to mix with, so the opacity of 30 has no effect
    // and the input passes exactly.
    OutputBlendKernel alone(queue, state, nullptr, nullptr, nullptr);
    EXPECT_TRUE(velotone::testing::images_near(processed, run(alone, processed), 0.0f));
}

TEST_F(ColorKernels, ViewportOverlayPlacesThePictureAtItsOrigin) {
    const Image base(8, 6, 0.1f), overlay = Image::pattern(4, 3);
    struct Case {
        float x, y;
    };
    // The four origins place the overlay wholly inside, at the corner, over the bottom right edge
    // and over the top left edge. At 6, 4 just 2 x 2 of its pixels fall on the base; at -1, -2
    // three pixels of its last row do.
    for (const Case origin : {Case{2, 1}, Case{0, 0}, Case{6, 4}, Case{-1, -2}}) {
        SCOPED_TRACE(::testing::Message() << origin.x << ", " << origin.y);
        ViewportOverlayKernel kernel(queue, nullptr, nullptr, velotone::testing::upload(queue, overlay),
                                     math::float2{origin.x, origin.y});
        const Image out = run(kernel, base);
        for (std::size_t y = 0; y < 6; ++y)
            for (std::size_t x = 0; x < 8; ++x) {
                // Position within the overlay, signed so that pixels left of or above the origin
                // come out negative and count as outside. The overlay is read only where the
                // position is inside, which keeps the index in range.
                const int ox = int(x) - int(origin.x), oy = int(y) - int(origin.y);
                const bool inside = ox >= 0 && ox < 4 && oy >= 0 && oy < 3;
                // Alpha is compared as well: inside its area the overlay replaces the base
                // outright and is not blended by its alpha.
                for (int c = 0; c < 4; ++c)
                    EXPECT_NEAR(out.at(x, y, c), inside ? overlay.at(ox, oy, c) : 0.1f, 1e-6f) << x << ", " << y;
            }
    }
}

}  // namespace
}  // namespace velotone
