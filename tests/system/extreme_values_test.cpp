// Extreme pixel values through every tool at once, in both precisions: a
// finite source gives a finite picture, and a pixel that is not a number
// (NaN, an infinity) stays where it is: no stage spreads it to its
// neighbours and none writes a value that is not finite anywhere else.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "system/scene.h"
#include "system/system_plugin.h"

namespace velotone::testing {
namespace {

constexpr int kWidth = 48, kHeight = 27;
// The pixel a single value is put in: inside the picture, away from its
// edges, so that every neighbourhood stage reaches past it.
constexpr int kX = 20, kY = 13;

struct Source {
    std::string name;
    float value;
    // The value fills the whole frame, or only pixel (kX, kY) of the portrait.
    bool whole_frame;
};

host::Image source_of(const Source& source) {
    host::Image image = outdoor_portrait(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (source.whole_frame || (x == kX && y == kY)) std::fill_n(image.pixel(x, y), 4, source.value);
        }
    }
    return image;
}

// Pixels with a channel that is not finite where the source's pixel is
// finite, and the largest magnitude of a finite channel.
struct Spread {
    int pixels = 0;
    double largest = 0.0;
};

Spread spread(const host::Image& source, const host::Image& output) {
    Spread found;
    for (int y = 0; y < output.height(); ++y) {
        for (int x = 0; x < output.width(); ++x) {
            bool source_finite = true, output_finite = true;
            for (int c = 0; c < 4; ++c) {
                source_finite = source_finite && std::isfinite(source.pixel(x, y)[c]);
                const float v = output.pixel(x, y)[c];
                output_finite = output_finite && std::isfinite(v);
                if (std::isfinite(v)) found.largest = std::max(found.largest, double(std::abs(v)));
            }
            found.pixels += source_finite && !output_finite;
        }
    }
    return found;
}

TEST(ExtremeValues, EveryToolKeepsFiniteSourcesFiniteAndNonFinitePixelsInPlace) {
    const float inf = std::numeric_limits<float>::infinity();
    const Source sources[] = {
        {"zero", 0.0f, true},
        {"one", 1.0f, true},
        {"1e4", 1e4f, true},
        {"7e4", 7e4f, true},
        {"1e30", 1e30f, true},
        {"-3", -3.0f, true},
        {"-1e30", -1e30f, true},
        {"a 7e4 pixel", 7e4f, false},
        {"a 1e30 pixel", 1e30f, false},
        {"a -1e30 pixel", -1e30f, false},
        {"a NaN pixel", std::nanf(""), false},
        {"a +inf pixel", inf, false},
        {"a -inf pixel", -inf, false},
    };
    SystemPlugin plugin;
    for (const char* precision : {"half", "normal"}) {
        auto instance = plugin.all_off_instance();
        ASSERT_TRUE(instance);
        all_on(*instance);
        ASSERT_FALSE(instance->set_value("precisionComputation", std::string(precision)));
        for (const Source& each : sources) {
            SCOPED_TRACE(std::string(precision) + " precision, " + each.name);
            const host::Image source = source_of(each);
            host::Image output = rendered(*instance, source);
            const Spread found = spread(source, output);
            EXPECT_EQ(found.pixels, 0) << "pixels made not finite; largest finite value " << found.largest;
            if (each.name == "a NaN pixel") keep_for_viewing(std::string("nan_pixel_") + precision, output);
        }
    }
}

}  // namespace
}  // namespace velotone::testing
