#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frame_bundle.h"
#include "image_difference.h"

namespace velotone::testing {
namespace {

// Eight host threads render two instances of the shipped plug-in (four
// each, so every instance renders on several threads in turn) while another
// thread keeps changing both instances' parameters: every render writes the
// whole source picture and reports nothing.
TEST(RenderConcurrency, EightThreadsRenderTwoInstancesWhileParametersChange) {
    FramePlugin shipped;
    std::unique_ptr<host::Instance> instances[] = {shipped.instance(), shipped.instance()};
    ASSERT_TRUE(instances[0] && instances[1]);
    host::Image source(24, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 24; ++x) {
            for (int c = 0; c < 4; ++c) source.pixel(x, y)[c] = float(x + y * 24 + c) / 512.0f;
        }
    }

    std::atomic<bool> rendering = true;
    std::atomic<int> failures = 0;
    std::atomic<int> change_rounds = 0;
    std::thread changes([&] {
        for (int round = 0; rendering; ++round, ++change_rounds) {
            for (auto& instance : instances) {
                const std::string precision = round % 2 ? "half" : "normal";
                if (instance->set_value("precisionComputation", precision)) ++failures;
                if (round % 3 == 0 && instance->press("allDisableButton")) ++failures;
            }
        }
    });
    std::vector<std::thread> renders;
    for (int thread = 0; thread < 8; ++thread) {
        renders.emplace_back([&, thread] {
            host::Instance& instance = *instances[thread % 2];
            // Renders go on until the changes have run for a while.
            for (int frame = 0; frame < 12 || change_rounds < 24; ++frame) {
                host::Image output(24, 16);
                if (instance.render(double(frame), source, output)) ++failures;
                // Either precision: within half-float rounding of the source.
                for (int y = 0; y < 16; ++y) {
                    for (int x = 0; x < 24; ++x) {
                        for (int c = 0; c < 4; ++c) {
                            if (std::abs(output.pixel(x, y)[c] - source.pixel(x, y)[c]) > 1e-3f) ++failures;
                        }
                    }
                }
            }
        });
    }
    for (auto& thread : renders) thread.join();
    rendering = false;
    changes.join();
    EXPECT_EQ(failures.load(), 0);
    for (auto& instance : instances) EXPECT_TRUE(instance->messages().empty());
}

// A busy host: 32 instances render 3 frames each on 32 threads at once,
// twice as many renders as the device has command queues to lend. Every
// frame is written and equals the same frame rendered alone.
TEST(RenderConcurrency, ThirtyTwoRendersAtOnceAllWriteTheirFrames) {
    constexpr int threads = 32, frames = 3, width = 960, height = 540;
    FramePlugin shipped;
    host::Image source(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 4; ++c) source.pixel(x, y)[c] = float((x * 5 + y * 3 + c * 7) % 113) / 64.0f;
        }
    }
    std::vector<std::unique_ptr<host::Instance>> instances;
    for (int i = 0; i <= threads; ++i) {
        instances.push_back(shipped.instance());
        ASSERT_TRUE(instances.back());
        ASSERT_FALSE(instances.back()->set_value("cameraExposureComp", 0.5));
    }
    std::vector<host::Image> alone;
    for (int frame = 0; frame < frames; ++frame) {
        alone.emplace_back(width, height);
        ASSERT_FALSE(instances[threads]->render(double(frame), source, alone.back()));
    }

    std::atomic<int> lost = 0, different = 0;
    std::latch start(threads);
    std::vector<std::thread> renders;
    for (int thread = 0; thread < threads; ++thread) {
        renders.emplace_back([&, thread] {
            start.arrive_and_wait();
            for (int frame = 0; frame < frames; ++frame) {
                host::Image output(width, height);
                if (instances[thread]->render(double(frame), source, output)) {
                    ++lost;
                } else if (largest_difference(output, alone[frame]) != 0.0) {
                    ++different;
                }
            }
        });
    }
    for (auto& thread : renders) thread.join();
    EXPECT_EQ(lost.load(), 0) << "of " << threads * frames << " frames";
    EXPECT_EQ(different.load(), 0);
}

}  // namespace
}  // namespace velotone::testing
