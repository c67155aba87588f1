/*
 * Prints figures on the halation and bloom tools for a person to read; the only assertions made
 * here are that an instance exists. Each test keeps one instance for all its presets, applies
 * settings to it, renders synthetic frames and measures them along rays or at single pixels.
 */
#include <gtest/gtest.h>
#include <cstdio>
#include <numbers>
#include "system/glow_measures.h"
#include "system/system_plugin.h"

namespace velotone::testing {
namespace {

void halation_probe(host::Instance& instance, const char* preset) {
    apply(instance, {{"halationProfileSelector", std::string(preset)}, {"halationEnabled", true}});
    std::printf("== halation %s\n", preset);
    for (float v : {0.8f, 0.85f, 0.9f, 1.0f, 1.5f, 4.0f, 15.0f, 50.0f}) {
        const host::Image out = rendered(instance, light_disc(v));
        const Ray axis = ray_out(out, 0.0f), diag = ray_out(out, std::numbers::pi_v<float> / 4);
        const float ra = reach(axis, 0, 2.0f / 255), rd = reach(diag, 0, 2.0f / 255);
        // Sample 3 lies 1 pixel beyond the edge, at x = 969. The three before it still blend in
        // the disc's last pixel at 968 and would report the light itself as glow.
        float top = 0; for (std::size_t i = 3; i < axis.added.size(); ++i) top = std::max(top, std::max(axis.added[i][0], axis.added[i][1]));
        // The huge last_b keeps the first sample from counting as a rise, and the negative last_h
        // marks that no hue has been taken yet.
        float gr = 0, br = 0; int inc_b = 0, hue_steps = 0; float last_b = 1e9, last_h = -1;
        for (std::size_t i = 3; i < axis.added.size(); ++i) { const auto& a = axis.added[i];
            // Ratios are taken only where red has gained at least 4/255, since a divisor near zero
            // would make them meaningless.
            if (a[0] >= 4.0f / 255) { gr = std::max(gr, a[1] / a[0]); br = std::max(br, a[2] / a[0]); }
            const float b = std::max({a[0], a[1], a[2]});
            // A glow that only fades outwards leaves this count at 0; the margin ignores rounding
            // noise.
            if (b > last_b + 1e-4f) ++inc_b;
            last_b = b;
            // Adding the ground back equally to all three channels leaves the hue unchanged but
            // for rounding. Only turns of more than half a degree upwards count, each against the
            // last sample with enough red.
            if (a[0] >= 4.0f / 255) { const float h = hue_degrees(a[0]+0.02f, a[1]+0.02f, a[2]+0.02f); if (last_h >= 0 && h > last_h + 0.5f) ++hue_steps; last_h = h; }
        }
        // Sample i lies (i + 1) * 0.25 pixels out, so r1, r3, r5, r10 and r20 are indices 3, 11,
        // 19, 39 and 79; another step in ray_out would shift them.
        std::printf("light %5.2f reach axis %6.2f diag %6.2f ratio %.3f top %.3f maxG/R %.2f maxB/R %.2f incB %d hueUp %d  r1 %.3f r3 %.3f r5 %.3f r10 %.3f r20 %.3f\n",
                    v, ra, rd, ra > 0 ? rd / ra : 0, top, gr, br, inc_b, hue_steps,
                    axis.added[3][0], axis.added[11][0], axis.added[19][0], axis.added[39][0], axis.added[79][0]);
    }
    {
        const host::Image out = rendered(instance, line_on_white(0.9f, 1));
        // This pixel is the black line itself, so anything above 0 was added by the render.
        const float* p = out.pixel(glow_width / 2, glow_height / 2);
        std::printf("line 1px on 0.9: %.3f %.3f %.3f\n", p[0], p[1], p[2]);
    }
    for (float g : {0.8f, 0.85f, 0.9f, 1.0f}) {
        const host::Image out = rendered(instance, flat_picture(glow_width, glow_height, g));
        const float* p = out.pixel(100, 100);
        std::printf("flat %.2f -> %.4f %.4f %.4f\n", g, p[0], p[1], p[2]);
    }
    for (float g : {0.8f, 0.85f}) {
        const host::Image out = rendered(instance, light_disc(g, 40));
        // The edge must match the disc's radius, or the ray would begin inside the light.
        const Ray axis = ray_out(out, 0.0f, 40);
        float top = 0; for (std::size_t i = 3; i < axis.added.size(); ++i) top = std::max(top, axis.added[i][0]);
        std::printf("disc40 %.2f max added red %.5f (%.2f/255)\n", g, top, top * 255);
    }
}

TEST(GlowProbe, Halation) {
    SystemPlugin plugin;
    auto instance = plugin.all_off_instance();
    ASSERT_TRUE(instance);
    for (const char* p : {"classic_negative", "night_lights", "subtle", "no_antihalation"}) halation_probe(*instance, p);
    // The custom profile puts the tool on its own parameters, so that the diffusion set below is
    // read. Halation is still on from the probes above.
    apply(*instance, {{"halationProfileSelector", std::string("classic_negative")}, {"halationProfileSelector", std::string("custom")}});
    for (double d : {0.0, 50.0, 100.0}) {
        apply(*instance, {{"halationDiffusion", d}});
        const host::Image out = rendered(*instance, light_disc(15.0f));
        const Ray axis = ray_out(out, 0.0f);
        float gr = 0, br = 0;
        for (std::size_t i = 3; i < axis.added.size(); ++i) if (const auto& a = axis.added[i]; a[0] >= 4.0f / 255) { gr = std::max(gr, a[1] / a[0]); br = std::max(br, a[2] / a[0]); }
        std::printf("diffusion %.0f: maxG/R %.2f maxB/R %.2f reach %.1f\n", d, gr, br, reach(axis, 0, 2.0f/255));
    }
}

TEST(GlowProbe, Bloom) {
    SystemPlugin plugin;
    auto instance = plugin.all_off_instance();
    ASSERT_TRUE(instance);
    for (const char* preset : {"soft_glow", "dreamy"}) {
        apply(*instance, {{"bloomProfileSelector", std::string(preset)}, {"bloomCorrectionEnabled", true}});
        std::printf("== bloom %s\n", preset);
        for (float g : {0.3f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}) {
            const host::Image out = rendered(*instance, flat_picture(glow_width, glow_height, g));
            const float* p = out.pixel(900, 500);
            std::printf("flat %.2f -> %.4f (%+.1f/255)\n", g, p[1], (p[1] - g) * 255);
        }
        for (float g : {0.6f, 0.7f, 0.8f, 0.9f, 4.0f}) {
            const host::Image out = rendered(*instance, light_disc(g, 40));
            const Ray axis = ray_out(out, 0.0f, 40);
            const float cx = glow_width / 2, cy = glow_height / 2;
            // Inside the disc the input value g is subtracted, not the dark ground; cx + 38 is 2
            // pixels within the edge.
            const float inside = sample(out, cx + 38, cy, 1) - g, centre = sample(out, cx, cy, 1) - g;
            std::printf("disc40 %.2f: out+2 %+.1f/255 out+10 %+.1f out+30 %+.1f inside-2 %+.1f centre %+.1f\n", g,
                        axis.added[7][1] * 255, axis.added[39][1] * 255, axis.added[119][1] * 255, inside * 255, centre * 255);
        }
        for (int w : {1, 5}) {
            const host::Image out = rendered(*instance, line_on_white(1.0f, w));
            // Half the width leads to the middle of the line: column 960 for 1 pixel, 962 for 5.
            const float* p = out.pixel(glow_width / 2 + w / 2, glow_height / 2);
            std::printf("line %dpx on 1.0: %.3f %.3f %.3f\n", w, p[0], p[1], p[2]);
        }
    }
}

}  // namespace
}  // namespace velotone::testing
