// Render windows: a host that splits a frame over threads asks each render
// for one window of it. Each writes exactly its window, and the windows
// compose the render of the whole frame, in host memory and in the host's
// device buffers, with every tool that draws no noise on (their
// neighbourhood stages read far past a window's edge).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/software_gpu.h"
#include "ofx/image_difference.h"
#include "system/scene.h"
#include "system/system_plugin.h"

namespace velotone::testing {
namespace {

constexpr float kUntouched = 12345.0f;

host::Image untouched(int width, int height) {
    host::Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) std::fill_n(image.pixel(x, y), 4, kUntouched);
    }
    return image;
}

bool inside(const OfxRectI& window, int x, int y) {
    return x >= window.x1 && x < window.x2 && y >= window.y1 && y < window.y2;
}

// Pixels outside `window` that the render changed.
int touched_outside(const host::Image& image, const OfxRectI& window) {
    int touched = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (inside(window, x, y)) continue;
            for (int c = 0; c < 4; ++c) touched += image.pixel(x, y)[c] != kUntouched;
        }
    }
    return touched;
}

TEST(RenderWindow, TwoHalvesComposeTheWholeFrameAndTouchNothingElse) {
    constexpr int width = 64, height = 36;
    const struct {
        std::string split;
        OfxRectI first, second;
    } splits[] = {
        {"bottom and top", {0, 0, width, 17}, {0, 17, width, height}},
        {"left and right", {0, 0, 29, height}, {29, 0, width, height}},
    };
    const host::Image source = outdoor_portrait(width, height);
    for (const bool gpu : {false, true}) {
        host::HostOptions options;
        if (gpu) options.gpu = std::make_shared<host::SoftwareGpu>();
        SystemPlugin plugin(options);
        auto instance = plugin.all_off_instance();
        ASSERT_TRUE(instance);
        all_on(*instance, {}, false);
        const host::Image whole = rendered(*instance, source);
        for (const auto& each : splits) {
            SCOPED_TRACE(each.split + (gpu ? " on the host device" : " in host memory"));
            host::Image output = untouched(width, height);
            ASSERT_FALSE(instance->render(0.0, source, output, each.first));
            EXPECT_EQ(touched_outside(output, each.first), 0);
            host::Image alone = untouched(width, height);
            ASSERT_FALSE(instance->render(0.0, source, alone, each.second));
            EXPECT_EQ(touched_outside(alone, each.second), 0);
            ASSERT_FALSE(instance->render(0.0, source, output, each.second));
            EXPECT_EQ(largest_difference(output, whole), 0.0);
        }
    }
}

}  // namespace
}  // namespace velotone::testing
