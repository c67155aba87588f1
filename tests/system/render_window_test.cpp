// Render windows: a host that splits a frame over threads asks each render
// for one window of it. Each writes exactly its window, and the windows
// compose the render of the whole frame, in host memory and in the host's
// device buffers, with every tool that draws no noise on (their
// neighbourhood stages read far past a window's edge). With the random
// tools on too, the windows of one frame come from one computation of it,
// whether the host renders them at once or in turn, and agree where they
// meet; a failed computation fails every window of its frame.
#include <gtest/gtest.h>

#include <functional>

#include <memory>
#include <string>
#include <vector>

#include "host/instance.h"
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

// Whether rows y1 to y2 - 1 of two pictures hold the same values.
bool same_rows(const host::Image& a, const host::Image& b, int y1, int y2) {
    for (int y = y1; y < y2; ++y) {
        for (int x = 0; x < a.width(); ++x) {
            for (int c = 0; c < 4; ++c) {
                if (a.pixel(x, y)[c] != b.pixel(x, y)[c]) return false;
            }
        }
    }
    return true;
}

constexpr int kWidth = 64, kHeight = 48;

// An instance with all eighteen tools on, the random ones included: two
// computations of one frame never agree.
std::unique_ptr<host::Instance> everything_on(SystemPlugin& plugin) {
    auto instance = plugin.all_off_instance();
    if (instance) all_on(*instance);
    return instance;
}

TEST(RenderWindow, TheWindowsOfAFrameComeFromOneComputationAtOnceOrInTurn) {
    SystemPlugin plugin;
    auto instance = everything_on(plugin);
    ASSERT_TRUE(instance);
    const host::Image source = outdoor_portrait(kWidth, kHeight);
    EXPECT_GT(largest_difference(rendered(*instance, source), rendered(*instance, source)), 0.0)
        << "whole renders of one frame draw anew";

    // In turn: eight windows, each reaching two rows into the next, each
    // into a picture of its own; where two overlap they agree.
    std::vector<OfxRectI> windows = host::horizontal_windows(kWidth, kHeight, 8);
    for (std::size_t i = 0; i + 1 < windows.size(); ++i) windows[i].y2 += 2;
    std::vector<host::Image> parts;
    for (const OfxRectI& window : windows) {
        parts.emplace_back(kWidth, kHeight);
        ASSERT_FALSE(instance->render(0.0, source, parts.back(), window));
    }
    for (std::size_t i = 0; i + 1 < windows.size(); ++i) {
        EXPECT_TRUE(same_rows(parts[i], parts[i + 1], windows[i + 1].y1, windows[i].y2))
            << "windows " << i << ", " << i + 1;
    }

    // At once: eight windows of the frame but its top row, the host's frame
    // threading; then a window over the upper half agrees with them.
    host::Image at_once(kWidth, kHeight), upper(kWidth, kHeight);
    ASSERT_FALSE(instance->render_windows(1.0, source, at_once, host::horizontal_windows(kWidth, kHeight - 1, 8)));
    ASSERT_FALSE(instance->render(1.0, source, upper, OfxRectI{0, kHeight / 2, kWidth, kHeight}));
    EXPECT_TRUE(same_rows(at_once, upper, kHeight / 2, kHeight - 1));
}

// A window after the lower half agrees with it only while it is a window of
// the same frame: the same time, settings and source, no whole-frame render
// between.
TEST(RenderWindow, AWindowOfAnotherFrameIsComputedAnew) {
    SystemPlugin plugin;
    auto instance = everything_on(plugin);
    ASSERT_TRUE(instance);
    host::Image source = outdoor_portrait(kWidth, kHeight);
    const host::Image original = source;
    const OfxRectI lower{0, 0, kWidth, 30}, upper{0, 18, kWidth, kHeight};
    const struct {
        std::string between;
        double upper_time;
        std::function<void()> change;
        bool same;
    } cases[] = {
        {"nothing", 0.0, [] {}, true},
        {"another time", 1.0, [] {}, false},
        {"other settings", 0.0, [&] { ASSERT_FALSE(instance->set_value("vignetteExposure", -0.5)); }, false},
        {"other pixels in the same memory", 0.0,
         [&] {
             for (int y = 0; y < kHeight; ++y)
                 for (int x = 0; x < kWidth; ++x) source.pixel(x, y)[1] *= 0.5f;
         },
         false},
        {"a render of the whole frame", 0.0, [&] { rendered(*instance, source); }, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.between);
        source = original;
        host::Image below(kWidth, kHeight), above(kWidth, kHeight);
        ASSERT_FALSE(instance->render(0.0, source, below, lower));
        each.change();
        ASSERT_FALSE(instance->render(each.upper_time, source, above, upper));
        EXPECT_EQ(same_rows(below, above, upper.y1, lower.y2), each.same);
    }
}

// The host's device failing in the middle of a frame rendered in eight
// windows at once: the windows waiting for a computation that fails fail
// with it (a failed dispatch with the failed status, a refused texture with
// the memory status), a window whose own copy fails fails alone, and each
// failed window holds the source picture or nothing, never a part of
// another computation; none waits for ever. Windows that come after a
// failed computation compute the frame anew, and so does the next render.
TEST(RenderWindow, AFailedComputationFailsEveryWindowOfItsFrame) {
    for (const bool memory : {false, true}) {
        auto gpu = std::make_shared<host::SoftwareGpu>();
        host::HostOptions options;
        options.gpu = gpu;
        SystemPlugin plugin(options);
        auto instance = plugin.all_off_instance();
        ASSERT_TRUE(instance);
        all_on(*instance, {}, false);
        // In full float the source picture goes through unrounded.
        ASSERT_FALSE(instance->set_value("precisionComputation", std::string("normal")));
        const host::Image source = outdoor_portrait(kWidth, kHeight);
        const host::Image whole = rendered(*instance, source);
        const std::vector<OfxRectI> windows = host::horizontal_windows(kWidth, kHeight, 8);
        int frames_failed = 0;
        for (uint64_t fault = 1; fault <= 40; ++fault) {
            SCOPED_TRACE((memory ? "texture " : "dispatch ") + std::to_string(fault));
            gpu->plan_faults(memory ? fault : 0, memory ? 0 : fault);
            host::Image output = untouched(kWidth, kHeight);
            const Error error = instance->render_windows(0.0, source, output, windows);
            gpu->plan_faults(0, 0);
            int failed = 0;
            for (const OfxRectI& window : windows) {
                if (!same_rows(output, whole, window.y1, window.y2)) {
                    ++failed;
                    host::Image unwritten = untouched(kWidth, kHeight);
                    EXPECT_TRUE(same_rows(output, source, window.y1, window.y2) ||
                                same_rows(output, unwritten, window.y1, window.y2))
                        << "rows " << window.y1 << " to " << window.y2;
                }
            }
            EXPECT_EQ(bool(error), failed > 0) << error.message();
            if (error) {
                ++frames_failed;
                EXPECT_EQ(error.code(), memory ? kOfxStatErrMemory : kOfxStatFailed) << error.message();
            }
        }
        EXPECT_GE(frames_failed, 2);
        host::Image output = untouched(kWidth, kHeight);
        ASSERT_FALSE(instance->render_windows(0.0, source, output, windows));
        EXPECT_EQ(largest_difference(output, whole), 0.0);
    }
}

}  // namespace
}  // namespace velotone::testing
