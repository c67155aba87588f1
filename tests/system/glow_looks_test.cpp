// Halation and bloom as a colourist judges them: HD renders through the
// all-tools bundle with one tool's default preset on, measured along rays
// out of lights, across lines on white and over flat fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "system/glow_measures.h"
#include "system/system_plugin.h"

namespace velotone::testing {
namespace {

constexpr float code = 1.0f / 255;

float to_linear(float v) { return std::pow(std::max(v, 0.0f), 2.2f); }

// The glow of a render along the ray: from one pixel beyond the light's
// edge (the edge pixel itself is the light) outwards.
struct Glow {
    float largest = 0.0f;       // the largest channel added
    float brightest = 0.0f;     // the largest output channel
    float green_to_red = 0.0f;  // the largest G / R added where red adds 4 codes
    float blue_to_red = 0.0f;
    bool fades = true;        // red never rises outwards
    bool hue_settles = true;  // the hue angle never rises outwards
};

Glow glow_of(const Ray& ray) {
    Glow g;
    float last_red = 1e9f, last_hue = 1e9f;
    for (std::size_t i = std::size_t(1.0f / ray.step) - 1; i < ray.added.size(); ++i) {
        const auto& a = ray.added[i];
        g.largest = std::max({g.largest, a[0], a[1], a[2]});
        g.brightest = std::max(g.brightest, glow_ground + std::max({a[0], a[1], a[2]}));
        if (a[0] > last_red + 1e-4f) g.fades = false;
        last_red = a[0];
        if (a[0] < 4 * code) continue;
        g.green_to_red = std::max(g.green_to_red, a[1] / a[0]);
        g.blue_to_red = std::max(g.blue_to_red, a[2] / a[0]);
        const float hue = hue_degrees(a[0] + glow_ground, a[1] + glow_ground, a[2] + glow_ground);
        if (hue > last_hue + 0.5f) g.hue_settles = false;
        last_hue = hue;
    }
    return g;
}

std::unique_ptr<host::Instance> with(SystemPlugin& plugin, const Settings& settings) {
    auto instance = plugin.all_off_instance();
    if (instance) apply(*instance, settings);
    return instance;
}

const Settings default_halation{{"halationEnabled", true}};

// The default preset's halo around lights of 0.8 to 50: none at 0.8; from
// 1.5 up it reaches further the brighter the light, at least 15 pixels at 4
// and 30 at 50 (where the added red falls under 2 codes); round (the
// diagonal reach within 3 % of the axis one); red-orange (G/R at most 0.5,
// blue at most a tenth of red); falling off smoothly outwards in brightness
// and hue, and under white, never clipped.
TEST(GlowLooks, HalationGrowsWithTheLightRoundRedOrangeAndUnderWhite) {
    SystemPlugin plugin;
    auto instance = with(plugin, default_halation);
    ASSERT_TRUE(instance);
    float previous = 0.0f;
    for (const float light : {0.8f, 1.5f, 4.0f, 15.0f, 50.0f}) {
        SCOPED_TRACE(light);
        const host::Image out = rendered(*instance, light_disc(light));
        const Ray axis = ray_out(out, 0.0f), diagonal = ray_out(out, std::numbers::pi_v<float> / 4);
        const float reached = reach(axis, 0, 2 * code);
        const Glow g = glow_of(axis);
        std::printf("light %5.1f: reach %5.1f, diagonal %5.1f, G/R %.2f, B/R %.2f, brightest %.3f\n", light, reached,
                    reach(diagonal, 0, 2 * code), g.green_to_red, g.blue_to_red, g.brightest);
        if (light < 1.0f) {
            EXPECT_LT(g.largest, code);
            continue;
        }
        EXPECT_GT(reached, previous);
        previous = reached;
        if (light == 4.0f) {
            EXPECT_GE(reached, 15.0f);
        }
        if (light == 50.0f) {
            EXPECT_GE(reached, 30.0f);
        }
        EXPECT_NEAR(reach(diagonal, 0, 2 * code) / reached, 1.0f, 0.03f);
        EXPECT_LE(g.green_to_red, 0.5f);
        EXPECT_LE(g.blue_to_red, 0.1f);
        EXPECT_TRUE(g.fades);
        EXPECT_TRUE(g.hue_settles);
        EXPECT_LT(g.brightest, 1.0f);
    }
}

// Diffuse whites stay clean at the default preset: a one-pixel black line
// on 0.9 white keeps every channel under 0.1; a flat field or a disc at
// 0.85 gains less than one code.
TEST(GlowLooks, HalationSparesDiffuseWhites) {
    SystemPlugin plugin;
    auto instance = with(plugin, default_halation);
    ASSERT_TRUE(instance);
    const host::Image line = rendered(*instance, line_on_white(0.9f, 1));
    for (int c = 0; c < 3; ++c) EXPECT_LT(line.pixel(glow_width / 2, glow_height / 2)[c], 0.1f) << c;
    const host::Image field = rendered(*instance, flat_picture(glow_width, glow_height, 0.85f));
    EXPECT_LT(std::abs(field.pixel(glow_width / 2, glow_height / 2)[0] - 0.85f), code);
    const host::Image disc = rendered(*instance, light_disc(0.85f, 40));
    EXPECT_LT(glow_of(ray_out(disc, 0.0f, 40)).largest, code);
}

// The glow stays red-orange whatever its Local Diffusion.
TEST(GlowLooks, HalationStaysRedOrangeAtEveryDiffusion) {
    SystemPlugin plugin;
    auto instance = with(plugin, {{"halationProfileSelector", std::string("custom")}, {"halationEnabled", true}});
    ASSERT_TRUE(instance);
    for (const double diffusion : {0.0, 25.0, 50.0, 75.0, 100.0}) {
        SCOPED_TRACE(diffusion);
        apply(*instance, {{"halationDiffusion", diffusion}});
        const Glow g = glow_of(ray_out(rendered(*instance, light_disc(15.0f)), 0.0f));
        EXPECT_LE(g.green_to_red, 0.5f);
        EXPECT_LE(g.blue_to_red, 0.1f);
        EXPECT_LT(g.brightest, 1.0f);
    }
}

// The default bloom: a flat field of any level keeps it (within 2 codes);
// nothing at 0.7 blooms; the glow of a 0.9 disc (radius 40) lies on it, in
// linear light more at its centre than 2 pixels outside, and fades
// outwards; a black line 5 pixels wide on white stays black.
TEST(GlowLooks, BloomLiesOnTheHighlightAndSparesEvenFields) {
    SystemPlugin plugin;
    auto instance = with(plugin, {{"bloomCorrectionEnabled", true}});
    ASSERT_TRUE(instance);
    for (const float level : {0.3f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 4.0f}) {
        const host::Image out = rendered(*instance, flat_picture(glow_width, glow_height, level));
        EXPECT_NEAR(out.pixel(glow_width / 2, glow_height / 2)[1], level, 2 * code) << level;
    }
    const host::Image dim = rendered(*instance, light_disc(0.7f, 40));
    EXPECT_LT(glow_of(ray_out(dim, 0.0f, 40)).largest, code);
    EXPECT_LT(std::abs(dim.pixel(glow_width / 2, glow_height / 2)[1] - 0.7f), code);

    const host::Image out = rendered(*instance, light_disc(0.9f, 40));
    const float centre = to_linear(out.pixel(glow_width / 2, glow_height / 2)[1]) - to_linear(0.9f);
    const Ray outside = ray_out(out, 0.0f, 40);
    const auto added = [&](float d) {
        return to_linear(glow_ground + outside.added[std::size_t(d / outside.step) - 1][1]) - to_linear(glow_ground);
    };
    std::printf("bloom of a 0.9 disc in linear light: centre %.4f, 2 px out %.4f, 10 px %.4f, 30 px %.4f\n", centre,
                added(2), added(10), added(30));
    EXPECT_GT(centre, added(2));
    EXPECT_GT(added(2), added(10));
    EXPECT_GT(added(10), added(30));
    EXPECT_GT(added(2), 0.0f);

    const host::Image line = rendered(*instance, line_on_white(1.0f, 5));
    EXPECT_LT(line.pixel(glow_width / 2 + 2, glow_height / 2)[1], 0.05f);
}

// "Save Lights" holds the bloom lower on a highlight (a 0.9 disc with a
// light of 15 at its centre, measured on the disc 8 pixels from the light)
// and leaves the dark surroundings as they are.
TEST(GlowLooks, BloomSaveLightsActsOnTheHighlightOnly) {
    SystemPlugin plugin;
    auto instance = with(plugin, {{"bloomProfileSelector", std::string("custom")}, {"bloomCorrectionEnabled", true}});
    ASSERT_TRUE(instance);
    host::Image picture = light_disc(0.9f, 40);
    for (int y = -3; y <= 3; ++y)
        for (int x = -3; x <= 3; ++x) {
            float* p = picture.pixel(glow_width / 2 + x, glow_height / 2 + y);
            p[0] = p[1] = p[2] = 15.0f;
        }
    float on[2], outside[2];
    for (int k = 0; k < 2; ++k) {
        apply(*instance, {{"bloomLightsMaskLevel", 100.0 * k}});
        const host::Image out = rendered(*instance, picture);
        on[k] = to_linear(out.pixel(glow_width / 2 + 11, glow_height / 2)[1]) - to_linear(0.9f);
        outside[k] = to_linear(glow_ground + ray_out(out, 0.0f, 40).added[std::size_t(10 / 0.25f) - 1][1]);
    }
    std::printf("Save Lights 0 / 100: on the highlight adds %.4f / %.4f, 10 px outside %.5f / %.5f\n", on[0], on[1],
                outside[0], outside[1]);
    EXPECT_LT(on[1], 0.95f * on[0]);
    EXPECT_NEAR(outside[1], outside[0], 1e-4f);
}

// Bloom around a very bright sodium-orange light (40, 30, 14): the glow
// of a light thousands of times over white does not hold at the headroom
// far beyond it (a flat disc with a steep edge where the blur ends: red
// under 0.9 by 24 pixels); it keeps the light's warm hue, stays under
// white and fades from the light's edge out, without a ring.
TEST(GlowLooks, BloomOfAVeryBrightLightFadesSoftlyInItsOwnHue) {
    SystemPlugin plugin;
    auto instance = with(plugin, {{"bloomCorrectionEnabled", true}});
    ASSERT_TRUE(instance);
    host::Image lamp = flat_picture(glow_width, glow_height, glow_ground);
    for (int y = -glow_disc_radius; y <= glow_disc_radius; ++y)
        for (int x = -glow_disc_radius; x <= glow_disc_radius; ++x)
            if (x * x + y * y <= glow_disc_radius * glow_disc_radius) {
                float* p = lamp.pixel(glow_width / 2 + x, glow_height / 2 + y);
                p[0] = 40.0f, p[1] = 30.0f, p[2] = 14.0f;
            }
    const host::Image out = rendered(*instance, lamp);
    const Ray ray = ray_out(out, 0.0f);
    const auto output = [&](float d, int c) { return glow_ground + ray.added[std::size_t(d / ray.step) - 1][c]; };
    std::printf("bloom of a (40, 30, 14) light, red at 2 / 24 / 30 px: %.3f / %.3f / %.3f\n", output(2, 0),
                output(24, 0), output(30, 0));
    EXPECT_LT(output(24, 0), 0.9f) << "no flat disc far beyond the light";
    for (const float d : {2.0f, 12.0f, 24.0f, 30.0f}) {
        EXPECT_LT(output(d, 2), 0.6f * output(d, 0)) << "warm at " << d;
        EXPECT_LT(output(d, 1), output(d, 0)) << "warm at " << d;
    }
    EXPECT_LT(glow_of(ray).brightest, 1.0f);
    for (float d = 1; d < 80; d += ray.step) EXPECT_LE(output(d + ray.step, 0), output(d, 0) + 1e-4f) << d;
}

// A smooth picture with soft lights of 4 and 15 over a gradient, so that a
// 2 x 2 average of a render commutes with the tools' per-pixel curves.
host::Image soft_lights() {
    host::Image image(glow_width, glow_height);
    for (int y = 0; y < glow_height; ++y)
        for (int x = 0; x < glow_width; ++x) {
            const auto blob = [&](float cx, float cy, float peak) {
                const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                return peak * std::exp(-d2 / (2.0f * 12.0f * 12.0f));
            };
            const float ground = 0.05f + 0.35f * float(x) / glow_width;
            const float v = ground + blob(600, 500, 15.0f) + blob(1300, 600, 4.0f);
            float* p = image.pixel(x, y);
            p[0] = v, p[1] = 0.9f * v, p[2] = 0.8f * v, p[3] = 1.0f;
        }
    return image;
}

// A host rendering at half scale hands a picture half the size: with every
// tool that draws no random pattern on (but the monitoring overlays, whose
// zones are steps), its render matches the 2 x 2 average of the full-scale
// render within 2 codes.
TEST(RenderScale, AHalfScaleRenderMatchesTheFullScaleRenderAveraged) {
    SystemPlugin plugin;
    auto instance = plugin.all_off_instance();
    ASSERT_TRUE(instance);
    for (const ToolCase& each : tool_cases())
        if (!each.random && each.tool != "monitor colours") apply(*instance, each.on);
    const host::Image source = soft_lights();
    const host::Image full = half_size(rendered(*instance, source));
    instance->set_render_scale(0.5);
    const host::Image half = rendered(*instance, half_size(source));
    instance->set_render_scale(1.0);
    float largest = 0.0f;
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x)
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(std::clamp(half.pixel(x, y)[c], 0.0f, 1.0f) -
                                                     std::clamp(full.pixel(x, y)[c], 0.0f, 1.0f)));
    std::printf("largest difference of the half-scale render: %.2f codes\n", largest * 255);
    EXPECT_LE(largest, 2 * code);
}

}  // namespace
}  // namespace velotone::testing
