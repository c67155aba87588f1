/*
 * Paints synthetic frames and turns renders of them into numbers. The disc and the line are drawn
 * over flat_picture, so their alpha stays 1. ray_out starts from the same integer centre as
 * light_disc and reads through sample; reach then reduces its Ray to a distance.
 */
#include "system/glow_measures.h"

#include <algorithm>
#include <array>

namespace velotone::testing {

host::Image flat_picture(int width, int height, float grey) {
    host::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float* p = image.pixel(x, y);
            p[0] = p[1] = p[2] = grey;
            p[3] = 1.0f;
        }
    return image;
}

host::Image light_disc(float value, int radius) {
    host::Image image = flat_picture(glow_width, glow_height, glow_ground);
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x)
            if (x * x + y * y <= radius * radius) {
                // The rim counts, so radius 8 spans 17 pixels. A radius of 540 or more would leave
                // the frame.
                float* p = image.pixel(glow_width / 2 + x, glow_height / 2 + y);
                p[0] = p[1] = p[2] = value;
            }
    return image;
}

host::Image line_on_white(float white, int width) {
    host::Image image = flat_picture(glow_width, glow_height, white);
    // The line grows rightwards from the centre column: width 5 covers columns 960 to 964.
    for (int y = 0; y < glow_height; ++y)
        for (int x = glow_width / 2; x < glow_width / 2 + width; ++x) {
            float* p = image.pixel(x, y);
            p[0] = p[1] = p[2] = 0.0f;
        }
    return image;
}

host::Image half_size(const host::Image& image) {
    host::Image half(image.width() / 2, image.height() / 2);
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x)
            for (int c = 0; c < 4; ++c)
                half.pixel(x, y)[c] = 0.25f * (image.pixel(2 * x, 2 * y)[c] + image.pixel(2 * x + 1, 2 * y)[c] +
                                               image.pixel(2 * x, 2 * y + 1)[c] + image.pixel(2 * x + 1, 2 * y + 1)[c]);
    return half;
}

float sample(const host::Image& image, float x, float y, int c) {
    const float fx = std::clamp(x, 0.0f, float(image.width() - 1));
    const float fy = std::clamp(y, 0.0f, float(image.height() - 1));
    // Stopping one pixel short keeps the right and upper neighbours inside the picture, which must
    // measure at least 2 x 2. At x = 1919, x0 is 1918 and tx is 1.
    const int x0 = std::min(int(fx), image.width() - 2), y0 = std::min(int(fy), image.height() - 2);
    const float tx = fx - float(x0), ty = fy - float(y0);
    const auto at = [&](int dx, int dy) { return image.pixel(x0 + dx, y0 + dy)[c]; };
    return (1 - ty) * ((1 - tx) * at(0, 0) + tx * at(1, 0)) + ty * ((1 - tx) * at(0, 1) + tx * at(1, 1));
}

Ray ray_out(const host::Image& rendered, float angle, float edge, float length, float ground, float step) {
    Ray ray;
    ray.step = step;
    const float cx = float(rendered.width() / 2), cy = float(rendered.height() / 2);
    const float dx = std::cos(angle), dy = std::sin(angle);
    // The slack keeps the sample at length itself when the summed steps round just above it. The
    // step must be positive for the loop to end.
    for (float d = step; d <= length + 1e-4f; d += step) {
        const float x = cx + (edge + d) * dx, y = cy + (edge + d) * dy;
        std::array<float, 3> added{};
        for (int c = 0; c < 3; ++c) added[c] = sample(rendered, x, y, c) - ground;
        ray.added.push_back(added);
    }
    return ray;
}

float reach(const Ray& ray, int c, float level) {
    // Searching inwards finds the outermost sample at the level, so dips nearer the light are
    // ignored.
    for (std::size_t i = ray.added.size(); i-- > 0;) {
        if (ray.added[i][c] < level) continue;
        if (i + 1 == ray.added.size()) return ray.step * float(i + 1);
        const float above = ray.added[i][c], below = ray.added[i + 1][c];
        // With step 0.25, level 0.02 and first samples 0.03 and 0.01, this gives 0.25 * 1.5 =
        // 0.375 pixels.
        return ray.step * (float(i + 1) + (above - level) / std::max(above - below, 1e-9f));
    }
    return 0.0f;
}

float hue_degrees(float r, float g, float b) {
    const float high = std::max({r, g, b}), low = std::min({r, g, b});
    if (high - low <= 0.0f) return 0.0f;
    float h;
    if (high == r)
        h = 60.0f * (g - b) / (high - low);
    else if (high == g)
        h = 60.0f * (2.0f + (b - r) / (high - low));
    else
        h = 60.0f * (4.0f + (r - g) / (high - low));
    // Red highest with blue above green comes out negative: (1, 0, 0.5) gives -30, returned as
    // 330.
    return h < 0.0f ? h + 360.0f : h;
}

}  // namespace velotone::testing
