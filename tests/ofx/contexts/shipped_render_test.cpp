// Renders through the shipped bundle: the monitoring aids, the source colour
// spaces and the input compensations give what the stages' formulas say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chart.h"
#include "clut/stream_transform.h"
#include "ofx/contexts/shipped_render.h"
#include "ofx/image_difference.h"
#include "processor/stream_input.h"
#include "stages/color/white_balance.h"
#include "states/host_settings.h"
#include "support/gpu_fixture.h"

namespace velotone::testing {
namespace {

using host::Image;
using Colour = std::array<float, 3>;
using Pixels = testing::Image;  // the kernel tests' picture, rows top to bottom

// The built-in chart, small.
Image chart() { return render::make_test_chart(96, 54); }

Pixels pixels_of(const Image& image) {
    Pixels pixels(std::size_t(image.width()), std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            for (int c = 0; c < 4; ++c) pixels.at(std::size_t(x), std::size_t(y), c) = image.pixel(x, y)[c];
    return pixels;
}

// The source colour spaces the plug-in offers: the list of the host settings
// its load step makes.
const processor::video::StreamInputPlugin& source_spaces() {
    static const processor::video::StreamInputPlugin* const spaces = [] {
        HostSettings::set_host_mode(4);
        HostSettings::set_extended_input_spaces(true);
        HostSettings::set_camera_input_enabled(false);
        return new processor::video::StreamInputPlugin;
    }();
    return *spaces;
}

// The chain of the input tool run stage by stage on the device: into the
// working encoding, the exposure scale 2^(E / 2.2) of the encoded values
// (E the stored compensation), the white balance, and back.
Pixels input_chain(const Pixels& source, const StreamSpace& space, float compensation, float temperature, float tint) {
    GpuQueue queue;
    const auto run = [&](Kernel& kernel, const Pixels& in) {
        auto out = blank(queue, in.width, in.height);
        kernel.process(upload(queue, in), out);
        return download(out);
    };
    StreamTransform into(queue, nullptr, nullptr, space, 1, 1.0f, true);
    Pixels working = run(into, source);
    const float scale = std::exp2(compensation / 2.2f);
    for (std::size_t i = 0; i < working.pixels.size(); ++i) {
        if (i % 4 != 3) working.pixels[i] *= scale;
    }
    State state;
    state.input.wb.temperature.value = temperature;
    state.input.wb.tint.value = tint;
    WBKernel balance(queue, state, nullptr, nullptr, true);
    working = run(balance, working);
    StreamTransform back(queue, nullptr, nullptr, space, 0, 1.0f, true);
    return run(back, working);
}

float luma_of_ire(float ire) { return ire / 100.0f; }

// One band of columns per zone, right of the legend at the left edge (the
// legend is fitted to the picture: a 16:9 picture keeps it at the edge); the
// bands hold greys and tinted colours of the zone's luma.
TEST(ShippedRender, FalseColoursPaintEveryZoneInItsColour) {
    constexpr int legend = 32, band = 18, width = legend + band * zone_count, height = 180;
    ShippedRender shipped;
    ASSERT_TRUE(shipped);
    shipped.set("falseColorEnabled", true);
    const Image source = picture(width, height, [&](int x, int y) -> Colour {
        const float luma = luma_of_ire(zones[std::max(0, x - legend) / band % zone_count].ire);
        // Upper rows tinted: red up, blue down by the luma's weights.
        const float tint = y >= height / 2 ? 0.05f : 0.0f;
        return {luma + tint, luma, luma - tint * 0.2126f / 0.0722f};
    });
    const Image output = shipped.render(source);
    for (int zone = 0; zone < zone_count; ++zone) {
        for (int x = legend + zone * band; x < legend + (zone + 1) * band; ++x) {
            for (int y = 0; y < height; ++y) {
                const float* p = output.pixel(x, y);
                ASSERT_NEAR(p[0], zones[zone].colour[0], 1e-6f) << "zone " << zone + 1 << " at " << x << ", " << y;
                ASSERT_NEAR(p[1], zones[zone].colour[1], 1e-6f) << "zone " << zone + 1;
                ASSERT_NEAR(p[2], zones[zone].colour[2], 1e-6f) << "zone " << zone + 1;
                ASSERT_EQ(p[3], 1.0f);
            }
        }
    }
}

// The legend at the left edge reads as drawn: its strip runs from below
// black at the frame's bottom to beyond 105 IRE at its top. (A 960 x 540
// frame holds the 3840 x 2160 legend at a quarter; the strip is at legend
// x 163..222, y 151..2008 from the legend's top.)
TEST(ShippedRender, TheFalseColourLegendStandsUpright) {
    constexpr int width = 960, height = 540;
    ShippedRender shipped;
    ASSERT_TRUE(shipped);
    shipped.set("falseColorEnabled", true);
    const Image output = shipped.render(picture(width, height, [](int, int) -> Colour { return {0.5f, 0.5f, 0.5f}; }));
    // y counted from the frame's bottom, as the host counts it.
    const auto strip_at = [&](float legend_y) { return output.pixel(192 / 4, int((2160.0f - legend_y) / 4.0f)); };
    const struct {
        float legend_y;
        int zone;
    } marks[] = {{175.0f, 16}, {1110.0f, 8}, {1985.0f, 1}};
    for (const auto& mark : marks) {
        const float* p = strip_at(mark.legend_y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(p[c], zones[mark.zone - 1].colour[c], 1e-6f) << "legend row " << mark.legend_y;
    }
}

// A 0.5 grey at alpha 0.5 that the host hands over premultiplied (stored
// as 0.25) is read by its straight colour: it lands in the zone of 0.5
// (45-52 IRE), and the output carries that zone's colour premultiplied by
// the alpha and is labelled premultiplied; labelled straight, the same
// pixels are a 0.25 grey. A pixel of alpha 0 comes out as no colour. An
// opaque source renders the same however it is labelled.
TEST(ShippedRender, APremultipliedSourceIsReadByItsStraightColour) {
    constexpr int width = 160, height = 90, right = 80;
    const auto grey_at_half = [&] {
        Image image = picture(width, height, [](int, int) -> Colour { return {0.25f, 0.25f, 0.25f}; });
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) image.pixel(x, y)[3] = x < width - 8 ? 0.5f : 0.0f;
        }
        return image;
    }();
    const struct {
        const char* label;
        Colour straight;
    } labels[] = {{kOfxImagePreMultiplied, zones[7].colour}, {kOfxImageUnPreMultiplied, zones[4].colour}};
    for (const auto& each : labels) {
        SCOPED_TRACE(each.label);
        ShippedRender shipped;
        ASSERT_TRUE(shipped);
        shipped.set("falseColorEnabled", true);
        shipped.label_source(each.label);
        const Image output = shipped.render(grey_at_half);
        const bool premultiplied = std::string(each.label) == kOfxImagePreMultiplied;
        const float* p = output.pixel(right, height / 2);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], each.straight[c] * (premultiplied ? 0.5f : 1.0f), 1e-6f);
        EXPECT_EQ(p[3], 0.5f);
        if (premultiplied) {
            const float* clear = output.pixel(width - 1, height / 2);
            EXPECT_EQ(std::max({clear[0], clear[1], clear[2], clear[3]}), 0.0f);
        }
        const auto preferences = shipped.instance().clip_preferences();
        ASSERT_TRUE(preferences);
        EXPECT_EQ(preferences->output_premultiplication, each.label);
    }
    const Image opaque = chart();
    std::vector<Image> renders;
    for (const char* label : {kOfxImageOpaque, kOfxImagePreMultiplied, kOfxImageUnPreMultiplied}) {
        ShippedRender shipped;
        ASSERT_TRUE(shipped);
        shipped.set("falseColorEnabled", true);
        shipped.label_source(label);
        renders.push_back(shipped.render(opaque));
    }
    EXPECT_EQ(largest_difference(renders[0], renders[1]), 0.0);
    EXPECT_EQ(largest_difference(renders[0], renders[2]), 0.0);
}

// The legend sits at the left edge of every frame shape (4:3, 16:9, 2.39:1,
// 4.8:1) and keeps the alpha within 0 to 1, over a missing source (black
// and transparent) and over a half-transparent one: its translucent panel
// covers the frame's first column, its opaque strip lies 163 to 222 legend
// pixels in, and nothing of it lies beyond.
TEST(ShippedRender, TheLegendKeepsToTheLeftEdgeAndItsAlphaWithinRange) {
    const std::pair<int, int> sizes[] = {{1440, 1080}, {1920, 1080}, {2048, 858}, {1920, 400}};
    ShippedRender shipped;
    ASSERT_TRUE(shipped);
    shipped.set("falseColorEnabled", true);
    for (const auto& [width, height] : sizes) {
        const Image half_transparent = [&] {
            Image image = picture(width, height, [](int, int) -> Colour { return {0.5f, 0.5f, 0.5f}; });
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) image.pixel(x, y)[3] = 0.5f;
            return image;
        }();
        for (const bool missing : {true, false}) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + (missing ? " over no source" : ""));
            const float below = missing ? 0.0f : 0.5f;
            const Image output = shipped.render(missing ? Image() : half_transparent, width, height);
            float low = 1.0f, high = 0.0f;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    low = std::min(low, output.pixel(x, y)[3]);
                    high = std::max(high, output.pixel(x, y)[3]);
                }
            }
            EXPECT_GE(low, 0.0f);
            EXPECT_LE(high, 1.0f);
            const float s = std::min(float(width) / 3840.0f, float(height) / 2160.0f);
            const int middle = height / 2;
            EXPECT_GT(output.pixel(0, middle)[3], below + 0.1f) << "the panel at the left edge";
            EXPECT_EQ(output.pixel(int(192.0f * s), middle)[3], 1.0f) << "the strip";
            EXPECT_EQ(output.pixel(int(240.0f * s) + 2, middle)[3], below) << "beyond the legend";
        }
    }
}

float luma_of(const float* rgb) { return 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2]; }

// The zone of an IRE level: the count of zone floors at or below it.
int zone_of(float ire) {
    return int(
        std::count_if(std::begin(zone_floors), std::end(zone_floors), [&](float floor) { return floor <= ire; }));
}

float ire_of(float luma) { return 100.0f * luma; }

// The chart's own pixels against the zone table: every pixel right of the
// legend is painted in the colour of its luma's zone (pixels within a
// hundredth of an IRE of a floor are left out: either side is right there).
TEST(ShippedRender, FalseColoursOfTheChartFollowTheZoneTable) {
    const Image source = chart();
    ShippedRender shipped;
    ASSERT_TRUE(shipped);
    shipped.set("falseColorEnabled", true);
    const Image output = shipped.render(source);
    // The 96 x 54 chart holds the legend at 1/40: its panel and strip end
    // before column 6.
    std::vector<int> painted(zone_count, 0);
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 6; x < source.width(); ++x) {
            const float ire = ire_of(luma_of(source.pixel(x, y)));
            const bool at_floor = std::any_of(std::begin(zone_floors), std::end(zone_floors),
                                              [&](float floor) { return std::abs(ire - floor) < 0.01f; });
            if (at_floor) continue;
            const int zone = zone_of(ire);
            ++painted[zone];
            const float* p = output.pixel(x, y);
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(p[c], zones[zone].colour[c], 1e-6f) << "zone " << zone + 1 << " at " << x << ", " << y;
        }
    }
    // The chart's ramp runs from black (0 IRE) to white (100 IRE); right of
    // the legend it starts at 6 IRE: every zone from 4 to 100 IRE is on it,
    // nothing below black or beyond 105 IRE.
    for (int zone = 2; zone <= 13; ++zone) EXPECT_GT(painted[zone], 0) << "zone " << zone + 1;
    EXPECT_EQ(painted[0], 0);
    EXPECT_EQ(painted[15], 0);
}

// What clipping indication makes of a pixel at (x, y) (y from the bottom):
// channels above 250/255 mark it solid in their colour; else channels below
// 5/255 in diagonal stripes of their colour and black; else a dimmed grey
// of its luma.
Colour dimmed_grey(const Colour& in) {
    Colour grey;
    grey.fill(0.25f + 0.5f * std::clamp(luma_of(in.data()), 0.0f, 1.0f));
    return grey;
}

Colour clipping_of(const Colour& in, int x, int y) {
    Colour clipped{}, crushed{};
    for (int c = 0; c < 3; ++c) {
        clipped[c] = in[c] > 250.0f / 255.0f ? 1.0f : 0.0f;
        crushed[c] = in[c] < 5.0f / 255.0f ? 1.0f : 0.0f;
    }
    if (clipped != Colour{}) return clipped;
    if (crushed != Colour{}) return (x + y) / 4 % 2 != 0 ? Colour{} : crushed;
    return dimmed_grey(in);
}

// The chart's own pixels with clipping indication on (pixels within 1e-4 of
// a threshold are left out).
TEST(ShippedRender, ClippingOfTheChartMarksWhatItsThresholdsSay) {
    const Image source = chart();
    ShippedRender shipped;
    ASSERT_TRUE(shipped);
    shipped.set("clippingColorsEnabled", true);
    const Image output = shipped.render(source);
    int clipped = 0, crushed = 0;
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const float* in = source.pixel(x, y);
            const Colour colour{in[0], in[1], in[2]};
            if (std::any_of(colour.begin(), colour.end(), [](float v) {
                    return std::abs(v - 250.0f / 255.0f) < 1e-4f || std::abs(v - 5.0f / 255.0f) < 1e-4f;
                }))
                continue;
            const Colour expected = clipping_of(colour, x, y);
            clipped += std::any_of(colour.begin(), colour.end(), [](float v) { return v > 250.0f / 255.0f; });
            crushed += std::any_of(colour.begin(), colour.end(), [](float v) { return v < 5.0f / 255.0f; });
            const float* p = output.pixel(x, y);
            for (int c = 0; c < 3; ++c) ASSERT_NEAR(p[c], expected[c], 1e-6f) << "at " << x << ", " << y;
        }
    }
    EXPECT_GT(clipped, 0);
    EXPECT_GT(crushed, 0);
}

// Thresholds 5/255 and 250/255: a clipped channel marks the pixel solid in
// the clipped channels' colour; a crushed one in diagonal stripes; the rest
// turns to a dimmed grey of its luma.
TEST(ShippedRender, ClippingMarksClippedAndCrushedChannels) {
    const struct {
        Colour in;
        Colour mark;  // solid or striped mark; unmarked pixels turn grey
        bool striped;
    } cells[] = {
        {{1.2f, 0.5f, 0.5f}, {1, 0, 0}, false},  {{0.5f, 1.01f, 1.3f}, {0, 1, 1}, false},
        {{1.5f, 1.5f, 1.5f}, {1, 1, 1}, false},  {{0.5f, 0.5f, 0.0f}, {0, 0, 1}, true},
        {{0.01f, -0.1f, 0.5f}, {1, 1, 0}, true}, {{1.2f, 0.5f, 0.0f}, {1, 0, 0}, false},
        {{0.5f, 0.5f, 0.5f}, {}, false},         {{250.0f / 255, 5.0f / 255, 0.3f}, {}, false},
    };
    constexpr int cell = 8, count = int(std::size(cells)), width = cell * count, height = 16;
    ShippedRender shipped;
    ASSERT_TRUE(shipped);
    shipped.set("clippingColorsEnabled", true);
    const Image output = shipped.render(picture(width, height, [&](int x, int) { return cells[x / cell].in; }));
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const auto& each = cells[x / cell];
            Colour expected = each.mark;
            if (each.mark == Colour{}) {
                expected = dimmed_grey(each.in);
            } else if (each.striped && (x + y) / 4 % 2 != 0) {
                expected = {};
            }
            const float* p = output.pixel(x, y);
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(p[c], expected[c], 1e-6f) << "cell " << x / cell << " at " << x << ", " << y;
        }
    }
}

// One level convention for both monitors, black at 0 and white at 1: flat
// frames at and beside every boundary of either tool get the zone of their
// level and the clipping mark of their thresholds, and the two agree:
// below black is crushed and at or above white is clipped, a crushed frame
// is in the black zone or below and a clipped one in the near-white zone or
// above. A 0.03 frame is black (0-4 IRE) but not crushed, a 0.95 frame near
// white (95-100 IRE) but not clipped.
TEST(ShippedRender, FalseColoursAndClippingAgreeOnFlatFrames) {
    const float low = 5.0f / 255.0f, high = 250.0f / 255.0f;
    const float below = -1.0f;
    const float levels[] = {-0.01f,
                            std::nextafter(0.0f, below),
                            0.0f,
                            std::nextafter(low, below),
                            low,
                            0.03f,
                            std::nextafter(0.04f, below),
                            0.04f,
                            std::nextafter(0.95f, below),
                            0.95f,
                            high,
                            std::nextafter(high, 2.0f),
                            std::nextafter(1.0f, below),
                            1.0f,
                            std::nextafter(1.05f, below),
                            1.05f,
                            1.2f};
    enum class Mark { none, crushed, clipped };
    ShippedRender false_colours, clipping;
    ASSERT_TRUE(false_colours && clipping);
    false_colours.set("falseColorEnabled", true);
    clipping.set("clippingColorsEnabled", true);
    const auto flat = [](float level) {
        return picture(16, 16, [&](int, int) -> Colour { return {level, level, level}; });
    };
    // Right of the legend: (12, 12) lies on a stripe of the crushed mark,
    // (12, 8) between two.
    const auto colour_at = [](const Image& image, int x, int y) {
        const float* p = image.pixel(x, y);
        return Colour{p[0], p[1], p[2]};
    };
    for (const float level : levels) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        const Colour painted = colour_at(false_colours.render(flat(level)), 12, 8);
        const int zone =
            int(std::find_if(std::begin(zones), std::end(zones), [&](const Zone& z) { return z.colour == painted; }) -
                std::begin(zones));
        EXPECT_EQ(zone, zone_of_level(level));
        const Image marked = clipping.render(flat(level));
        const Colour on = colour_at(marked, 12, 12), off = colour_at(marked, 12, 8);
        const Mark mark = on == Colour{1, 1, 1} ? (off == on ? Mark::clipped : Mark::crushed) : Mark::none;
        EXPECT_EQ(mark, level < low ? Mark::crushed : level > high ? Mark::clipped : Mark::none);
        // Below black is crushed, at or above white clipped; crushed is at most
        // black, clipped at least near white.
        EXPECT_TRUE(zone != 0 || mark == Mark::crushed);
        EXPECT_TRUE(zone < 14 || mark == Mark::clipped);
        EXPECT_TRUE(mark != Mark::crushed || zone <= 1);
        EXPECT_TRUE(mark != Mark::clipped || zone >= 13);
    }
}

// Every source colour space with the compensations at rest, at both ends of
// the exposure range and of the temperature and tint: the chart comes out as
// the input tool's stages make it, each with its own formula.
TEST(ShippedRender, TheInputToolAsItsStagesMakeIt) {
    const struct {
        double exposure, temperature, tint;
    } settings[] = {{0, 0, 0},    {2, 0, 0},   {-2, 0, 0},   {0, 100, 0},
                    {0, -100, 0}, {0, 0, 100}, {0, 0, -100}, {2, -100, 100}};
    const Image source = chart();
    const processor::StreamInput& spaces = source_spaces();
    ShippedRender shipped;
    ASSERT_TRUE(shipped);
    for (std::size_t index = 0; index < spaces.size(); ++index) {
        const StreamSpace& space = spaces.get(int64_t(index));
        shipped.set("inputSource", space.id);
        for (const auto& each : settings) {
            SCOPED_TRACE(space.id + " exposure " + std::to_string(each.exposure) + " temperature " +
                         std::to_string(each.temperature) + " tint " + std::to_string(each.tint));
            shipped.set("cameraExposureComp", each.exposure);
            shipped.set("inputTemperature", each.temperature);
            shipped.set("inputTint", each.tint);
            const Pixels expected = input_chain(pixels_of(source), space, float(each.exposure) / 4.0f,
                                                float(each.temperature), float(each.tint));
            EXPECT_TRUE(images_near(expected, pixels_of(shipped.render(source)), 1e-6f));
        }
    }
}

// With the compensations at rest the colour spaces of a transfer function
// give back the picture they were given (the table-based ones follow their
// tables, which do not invert each other everywhere: see the stage test);
// the exposure scales the Rec.709 code values by 2^(stops / 2.2) with the
// slider's stops in quarters.
TEST(ShippedRender, AtRestThePictureComesBackAndExposureScalesIt) {
    const Image source = chart();
    const processor::StreamInput& spaces = source_spaces();
    ShippedRender shipped;
    ASSERT_TRUE(shipped);
    for (std::size_t index = 0; index < spaces.size(); ++index) {
        const StreamSpace& space = spaces.get(int64_t(index));
        if (!space.transform_lut.is_identity) continue;
        shipped.set("inputSource", space.id);
        EXPECT_TRUE(images_near(pixels_of(source), pixels_of(shipped.render(source)), 1e-5f)) << space.id;
    }
    shipped.set("inputSource", std::string("rec_709_g22"));
    for (const double stops : {2.0, -2.0, 3.0}) {
        shipped.set("cameraExposureComp", stops);
        Pixels expected = pixels_of(source);
        for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
            if (i % 4 != 3) expected.pixels[i] *= std::exp2(float(stops) / 4.0f / 2.2f);
        }
        EXPECT_TRUE(images_near(expected, pixels_of(shipped.render(source)), 1e-6f)) << stops;
    }
}

// Greys keep their luma under any white balance; warmer means redder than
// blue, a positive tint less green.
TEST(ShippedRender, WhiteBalanceMovesGreysAlongTheWhite) {
    const Image greys = picture(8, 2, [](int x, int) -> Colour {
        const float v = 0.1f + 0.1f * float(x);
        return {v, v, v};
    });
    ShippedRender shipped;
    ASSERT_TRUE(shipped);
    const struct {
        double temperature, tint;
        std::function<bool(const float*)> direction;
    } cases[] = {
        {100, 0, [](const float* p) { return p[0] > p[1] && p[1] > p[2]; }},
        {-100, 0, [](const float* p) { return p[2] > p[1] && p[1] > p[0]; }},
        {0, 100, [](const float* p) { return p[1] < p[0] && p[1] < p[2]; }},
        {0, -100, [](const float* p) { return p[1] > p[0] && p[1] > p[2]; }},
    };
    for (const auto& each : cases) {
        shipped.set("inputTemperature", each.temperature);
        shipped.set("inputTint", each.tint);
        const Image output = shipped.render(greys);
        for (int x = 0; x < 8; ++x) {
            const float* in = greys.pixel(x, 0);
            const float* out = output.pixel(x, 0);
            const auto linear = [](float v) { return std::pow(v, 2.2f); };
            const float luma = 0.2126f * linear(out[0]) + 0.7152f * linear(out[1]) + 0.0722f * linear(out[2]);
            EXPECT_NEAR(luma, linear(in[0]), 1e-5f) << each.temperature << " " << each.tint << " at " << x;
            EXPECT_TRUE(each.direction(out)) << each.temperature << " " << each.tint << " at " << x;
        }
    }
}

}  // namespace
}  // namespace velotone::testing
