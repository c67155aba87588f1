// Renders through the shipped bundle: the monitoring aids, the source colour
// spaces and the input compensations give what the stages' formulas say.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ofx/frame_bundle.h"

namespace velotone::testing {
namespace {

using host::Image;
using Colour = std::array<float, 3>;

// A picture of `width` x `height` whose pixel (x, y) (y from the bottom) is
// colour(x, y), alpha 1.
Image picture(int width, int height, const std::function<Colour(int, int)>& colour) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Colour c = colour(x, y);
            float* p = image.pixel(x, y);
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 1.0f;
        }
    }
    return image;
}

// An instance of the shipped plug-in rendering in full float precision with
// the given parameter values set by the user.
class ShippedRender {
public:
    ShippedRender() : instance_(plugin_.instance()) {
        if (instance_) set("precisionComputation", std::string("normal"));
    }
    void set(const std::string& name, const host::ParamValue& value) {
        ASSERT_FALSE(instance_->set_value(name, value)) << name;
    }
    Image render(const Image& source) {
        Image output(source.width(), source.height());
        const Error error = instance_->render(0.0, source, output);
        EXPECT_FALSE(error) << error.message();
        return output;
    }
    explicit operator bool() const { return bool(instance_); }

private:
    FramePlugin plugin_{kShippedBundle};
    std::unique_ptr<host::Instance> instance_;
};

// The zones of the false-colour map by their IRE range, and the colour each
// paints (IRE = (1023 Y - 64) / 876 x 100 of the Rec. 709 luma Y).
struct Zone {
    float ire;  // a level inside the zone
    Colour colour;
};
constexpr Zone zones[] = {
    {-5.0f, {0.28f, 0.16f, 0.31f}},  {2.0f, {0.16f, 0.36f, 0.53f}},   {7.0f, {0.22f, 0.48f, 0.61f}},
    {14.0f, {0.30f, 0.59f, 0.65f}},  {23.0f, {0.42f, 0.60f, 0.63f}},  {33.0f, {0.51f, 0.55f, 0.48f}},
    {41.5f, {0.48f, 0.70f, 0.35f}},  {48.5f, {0.59f, 0.64f, 0.59f}},  {56.0f, {0.84f, 0.53f, 0.50f}},
    {65.0f, {0.87f, 0.66f, 0.64f}},  {75.0f, {0.85f, 0.86f, 0.78f}},  {85.0f, {0.95f, 0.93f, 0.52f}},
    {92.5f, {1.00f, 0.97f, 0.33f}},  {97.5f, {0.95f, 0.65f, 0.23f}},  {102.5f, {0.93f, 0.27f, 0.18f}},
    {110.0f, {0.80f, 0.10f, 0.05f}},
};
constexpr int zone_count = int(std::size(zones));

float luma_of_ire(float ire) { return (ire / 100.0f * 876.0f + 64.0f) / 1023.0f; }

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
                const float luma = 0.2126f * each.in[0] + 0.7152f * each.in[1] + 0.0722f * each.in[2];
                expected.fill(0.25f + 0.5f * std::clamp(luma, 0.0f, 1.0f));
            } else if (each.striped && (x + y) / 4 % 2 != 0) {
                expected = {};
            }
            const float* p = output.pixel(x, y);
            for (int c = 0; c < 3; ++c) ASSERT_NEAR(p[c], expected[c], 1e-6f) << "cell " << x / cell << " at " << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace velotone::testing
