#pragma once

// Renders through the shipped bundle for the tests of what it makes of
// pictures: an instance with parameters set as a user sets them, flat and
// patterned pictures, and the zones of the false-colour map.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "ofx/frame_bundle.h"

namespace velotone::testing {

// A picture of `width` x `height` whose pixel (x, y) (y from the bottom) is
// colour(x, y), alpha 1.
inline host::Image picture(int width, int height, const std::function<std::array<float, 3>(int, int)>& colour) {
    host::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::array<float, 3> c = colour(x, y);
            float* p = image.pixel(x, y);
            p[0] = c[0], p[1] = c[1], p[2] = c[2], p[3] = 1.0f;
        }
    }
    return image;
}

// An instance of the shipped plug-in rendering in the given precision
// ("normal", full float, unless told otherwise; "half" is the default a
// user gets) with the given parameter values set by the user.
class ShippedRender {
public:
    explicit ShippedRender(const std::string& precision = "normal") : instance_(plugin_.instance()) {
        if (instance_) set("precisionComputation", precision);
    }
    void set(const std::string& name, const host::ParamValue& value) {
        ASSERT_FALSE(instance_->set_value(name, value)) << name;
    }
    // A render of `source`, or of no source picture into a frame of
    // `width` x `height`.
    host::Image render(const host::Image& source, int width = 0, int height = 0) {
        host::Image output(source.empty() ? width : source.width(), source.empty() ? height : source.height());
        const Error error = instance_->render(0.0, source, output);
        EXPECT_FALSE(error) << error.message();
        return output;
    }
    // What the host says of the source's colour and alpha.
    void label_source(const char* premultiplication) {
        instance_->effect()
            .find_clip(kOfxImageEffectSimpleSourceClipName)
            ->properties()
            .set(kOfxImageEffectPropPreMultiplication, std::string(premultiplication));
    }
    host::Instance& instance() { return *instance_; }
    explicit operator bool() const { return bool(instance_); }

private:
    FramePlugin plugin_{kShippedBundle};
    std::unique_ptr<host::Instance> instance_;
};

// The zones of the false-colour map by their IRE range, and the colour each
// paints (IRE = 100 Y of the Rec. 709 luma Y: black at 0, white at 1).
struct Zone {
    float ire;  // a level inside the zone
    std::array<float, 3> colour;
};
inline constexpr Zone zones[] = {
    {-5.0f, {0.28f, 0.16f, 0.31f}},  {2.0f, {0.16f, 0.36f, 0.53f}},  {7.0f, {0.22f, 0.48f, 0.61f}},
    {14.0f, {0.30f, 0.59f, 0.65f}},  {23.0f, {0.42f, 0.60f, 0.63f}}, {33.0f, {0.51f, 0.55f, 0.48f}},
    {41.5f, {0.48f, 0.70f, 0.35f}},  {48.5f, {0.59f, 0.64f, 0.59f}}, {56.0f, {0.84f, 0.53f, 0.50f}},
    {65.0f, {0.87f, 0.66f, 0.64f}},  {75.0f, {0.85f, 0.86f, 0.78f}}, {85.0f, {0.95f, 0.93f, 0.52f}},
    {92.5f, {1.00f, 0.97f, 0.33f}},  {97.5f, {0.95f, 0.65f, 0.23f}}, {102.5f, {0.93f, 0.27f, 0.18f}},
    {110.0f, {0.80f, 0.10f, 0.05f}},
};
inline constexpr int zone_count = int(std::size(zones));

// The lowest IRE value of zones 2 to 16.
inline constexpr float zone_floors[] = {0, 4, 10, 18, 28, 38, 45, 52, 60, 70, 80, 90, 95, 100, 105};

// The zone (0 for the first) of a level: the count of zone floors whose
// level (the 32-bit float nearest IRE / 100) is at or below it.
inline int zone_of_level(float level) {
    return int(std::count_if(std::begin(zone_floors), std::end(zone_floors),
                             [&](float floor) { return float(double(floor) / 100.0) <= level; }));
}

}  // namespace velotone::testing
