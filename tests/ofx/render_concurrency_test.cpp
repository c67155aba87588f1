#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "frame_bundle.h"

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

}  // namespace
}  // namespace velotone::testing
