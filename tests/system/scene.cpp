/*
 * Builds test pictures and colour looks from formulas, with no state kept between calls.
 * outdoor_portrait samples scene() at each pixel centre and scales the colour by the texture()
 * hash; scene() paints back to front, so a later shape replaces what lies under it. The looks are
 * functions of a single colour, which look_table_png samples over a regular grid and encodes as a
 * PNG.
 */
#include "system/scene.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgcodecs.hpp>

namespace velotone::testing {

namespace {

float mix(float a, float b, float t) { return a + (b - a) * t; }

// Clamping t keeps the cubic flat outside the edges; between 0 and 1, an x of 0.25 gives 0.0625 *
// 2.5 = 0.156. The edges must differ, as their distance is the divisor.
float smoothstep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

Rgb mix(const Rgb& a, const Rgb& b, float t) { return {mix(a[0], b[0], t), mix(a[1], b[1], t), mix(a[2], b[2], t)}; }

// A fixed value in -1..1 per pixel (an integer hash, no generator state).
float texture(int x, int y) {
    // The arithmetic is unsigned so that overflow wraps by definition instead of being undefined
    // as it is for int.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return float(h ^ (h >> 16)) / 2147483648.0f - 1.0f;
}

// The colour of the scene at u (0 left .. 1 right), v (0 top .. 1 bottom),
// aspect = width / height.
Rgb scene(float u, float v, float aspect) {
    const float horizon = 0.46f;
    Rgb colour;
    if (v < horizon) {
        colour = mix(Rgb{0.22f, 0.40f, 0.78f}, Rgb{0.74f, 0.84f, 0.94f}, std::pow(v / horizon, 1.4f));
        // The sun: a disc at full white and a warm glow around it.
        const float du = (u - 0.80f) * aspect, dv = v - 0.16f;
        // du carries the aspect, so distances are in picture heights and the sun stays round: at
        // 64 x 36 its radius of 0.05 is 1.8 pixels both ways.
        const float distance = std::sqrt(du * du + dv * dv);
        const float glow = std::exp(-distance * 9.0f) * 0.6f;
        colour = {colour[0] + glow, colour[1] + glow * 0.9f, colour[2] + glow * 0.6f};
        if (distance < 0.05f) colour = {1.15f, 1.12f, 1.05f};
    } else {
        // Field: sunlit green at the horizon, deep shadow at the bottom.
        const float depth = (v - horizon) / (1.0f - horizon);
        colour = mix(Rgb{0.30f, 0.42f, 0.16f}, Rgb{0.025f, 0.03f, 0.035f}, std::pow(depth, 0.7f));
    }
    // A window on the left: hard white frame around a dark pane.
    if (u > 0.04f && u < 0.16f && v > 0.10f && v < 0.40f) {
        const bool frame = u < 0.055f || u > 0.145f || v < 0.115f || v > 0.385f || std::abs(u - 0.10f) < 0.006f;
        colour = frame ? Rgb{1.0f, 1.0f, 1.0f} : Rgb{0.06f, 0.07f, 0.09f};
    }
    // Shoulders and a red shirt under the face.
    const float su = (u - 0.42f) / 0.22f, sv = (v - 1.02f) / 0.36f;
    // The ellipse is centred below the picture, at v = 1.02, so only its upper part shows, from v
    // = 0.66 down.
    if (su * su + sv * sv < 1.0f)
        colour = mix(Rgb{0.72f, 0.07f, 0.06f}, Rgb{0.30f, 0.02f, 0.02f}, smoothstep(-1, 1, su));
    // The face: skin tones lit from the upper left.
    const float fu = (u - 0.42f) / 0.11f, fv = (v - 0.50f) / 0.24f;
    const float r2 = fu * fu + fv * fv;
    // Inside the ellipse r2 is below 1, which keeps the root real; nz is the height of a unit
    // sphere bulging towards the viewer.
    if (r2 < 1.0f) {
        const float nz = std::sqrt(1.0f - r2);
        // fu and fv are negative towards the upper left, so their negative weights brighten that
        // side. The centre gets 0.25 + 0.75 * 0.76 = 0.82, and the floor of 0.12 keeps the far
        // side from going black.
        const float light = std::clamp(0.25f + 0.75f * (-0.55f * fu - 0.35f * fv + 0.76f * nz), 0.12f, 1.0f);
        const Rgb skin{0.88f, 0.66f, 0.54f};
        colour = {skin[0] * light, skin[1] * light * 0.97f, skin[2] * light * 0.95f};
        // A specular on the forehead.
        const float hu = fu + 0.35f, hv = fv + 0.45f;
        // At its peak this lifts red to about 0.86 + 0.25 = 1.11, above display white.
        colour[0] += 0.25f * std::exp(-(hu * hu + hv * hv) * 40.0f);
        colour[1] += 0.22f * std::exp(-(hu * hu + hv * hv) * 40.0f);
        colour[2] += 0.20f * std::exp(-(hu * hu + hv * hv) * 40.0f);
    }
    return colour;
}

}  // namespace

host::Image outdoor_portrait(int width, int height) {
    host::Image image(width, height);
    const float aspect = float(width) / float(height);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            const Rgb colour = scene((float(x) + 0.5f) / float(width), (float(row) + 0.5f) / float(height), aspect);
            // Host pictures count rows from the bottom.
            float* p = image.pixel(x, height - 1 - row);
            const float grain = 0.012f * texture(x, row);
            // Only the lower end is limited, so the sun and the specular keep their values above
            // 1.
            for (int c = 0; c < 3; ++c) p[c] = std::max(0.0f, colour[c] * (1.0f + grain));
            p[3] = 1.0f;
        }
    }
    return image;
}

Rgb film_look(Rgb rgb) {
    const float luma = 0.2126f * rgb[0] + 0.7152f * rgb[1] + 0.0722f * rgb[2];
    Rgb out;
    for (int c = 0; c < 3; ++c) {
        // The luma weights sum to 1, so pulling each channel a tenth of the way to luma lowers
        // saturation without changing luma.
        const float x = mix(luma, rgb[c], 0.9f);
        out[c] = mix(x, smoothstep(0.0f, 1.0f, x), 0.35f);
    }
    // Driven by the luma of the input, before the curve: at 0.7 the weight is 0.5, adding 0.015 to
    // red and taking 0.02 from blue. The offsets can leave 0..1, hence the clamp after them.
    const float high = smoothstep(0.4f, 1.0f, luma);
    out[0] += 0.03f * high, out[2] -= 0.04f * high;
    for (float& v : out) v = std::clamp(v, 0.0f, 1.0f);
    return out;
}

Rgb print_look(Rgb rgb) {
    Rgb out;
    for (int c = 0; c < 3; ++c) out[c] = mix(rgb[c], smoothstep(0.0f, 1.0f, rgb[c]), 0.5f);
    // Driven by green after the contrast curve. Black has the full weight and becomes {0, 0,
    // 0.03}, its negative red clamped away.
    const float low = 1.0f - smoothstep(0.0f, 0.45f, out[1]);
    out[0] -= 0.02f * low, out[2] += 0.03f * low;
    for (float& v : out) v = std::clamp(v, 0.0f, 1.0f);
    return out;
}

std::vector<uint8_t> look_table_png(int level, const Look& look) {
    const int entries = level * level;
    const int side = entries * level;
    cv::Mat image(side, side, CV_16UC3);
    const float step = 1.0f / float(entries - 1);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Each tile is one blue slice, with red running across and green down. At level 6 a
            // tile is 36 pixels wide, so x = 40, y = 75 holds red 4, green 3 and blue 2 * 6 + 1 =
            // 13.
            const int red = x % entries, green = y % entries, blue = (y / entries) * level + x / entries;
            const Rgb out = look({float(red) * step, float(green) * step, float(blue) * step});
            const auto code = [](float v) { return uint16_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 65535.0f)); };
            // OpenCV encodes three-channel images from blue, green, red order, so red goes last.
            image.at<cv::Vec3w>(y, x) = cv::Vec3w(code(out[2]), code(out[1]), code(out[0]));
        }
    }
    std::vector<uint8_t> encoded;
    cv::imencode(".png", image, encoded);
    return encoded;
}

}  // namespace velotone::testing
