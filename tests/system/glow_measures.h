#pragma once

// Pictures and measures of the soft glows (halation and bloom) as a
// colourist judges them on HD renders: light discs on a dark ground, lines
// on white, flat fields, and what a render adds along a ray out of a light.

#include <array>
#include <cmath>
#include <vector>

#include "host/image.h"

namespace velotone::testing {

inline constexpr int glow_width = 1920, glow_height = 1080;
// The dark ground of the light discs.
inline constexpr float glow_ground = 0.02f;
inline constexpr int glow_disc_radius = 8;

// A picture of one grey, alpha 1.
host::Image flat_picture(int width, int height, float grey);

// A dark HD frame with a round light of `value` (radius 8) at its centre.
host::Image light_disc(float value, int radius = glow_disc_radius);

// A white HD frame (`white`) crossed by a vertical black line `width`
// pixels wide through its centre.
host::Image line_on_white(float white, int width);

// The picture a host hands over at half scale: each pixel the mean of the
// 2 x 2 pixels it stands for.
host::Image half_size(const host::Image& image);

// Channel c of the picture at (x, y) (pixels from the bottom left, pixel
// centres at whole numbers), bilinear between pixels.
float sample(const host::Image& image, float x, float y, int c);

// What a render added along a ray out of the centre of the frame, sampled
// every `step` pixels from the edge of the light (`edge` pixels from the
// centre): added[i][c] is channel c of the render less the ground at
// edge + (i + 1) * step.
struct Ray {
    float step = 0.25f;
    std::vector<std::array<float, 3>> added;
};
Ray ray_out(const host::Image& rendered, float angle, float edge = glow_disc_radius, float length = 80.0f,
            float ground = glow_ground, float step = 0.25f);

// How far beyond the edge the added channel c stays at least `level`
// (linear between samples); 0 when it never does.
float reach(const Ray& ray, int c, float level);

// The hue angle in degrees (0 red, 60 yellow) of RGB.
float hue_degrees(float r, float g, float b);

}  // namespace velotone::testing
