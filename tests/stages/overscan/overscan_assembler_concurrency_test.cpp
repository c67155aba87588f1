#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "small_gates.h"
#include "stages/overscan/gates_cache.h"
#include "stages/overscan/overscan_assembler.h"

namespace velotone {
namespace {

// Render threads of instances with different gates, settings and frame
// sizes share the one gate cache; each frame must get its own gate, fitted
// to its own frame.
TEST(OverscanAssemblerConcurrency, InstancesWithOtherSettingsGetTheirOwnGates) {
    struct Instance {
        std::unique_ptr<testing::SmallGate> gate;
        std::size_t width, height;
        bool flip;
    };
    std::vector<Instance> instances;
    for (int i = 0; i < 4; ++i) {
        // Scans of different heights and colours tell the gates apart.
        testing::SmallGateShape shape;
        shape.height = 44 + 8 * i;
        shape.bottom = shape.height - 2;
        shape.gate_grey = uint8_t(20 * i);
        shape.hole_grey = uint8_t(250 - 30 * i);
        instances.push_back({std::make_unique<testing::SmallGate>("gate_" + std::to_string(i), 3, shape), 80u + 40u * i,
                             45u + 10u * i, i % 2 == 1});
    }
    std::atomic<int> wrong{0}, missing{0};
    std::vector<std::thread> threads;
    for (const Instance& instance : instances) {
        threads.emplace_back([&] {
            testing::GpuQueue queue;
            const auto picture = testing::blank(queue, instance.width, instance.height);
            states::Overscan overscan;
            overscan.id = instance.gate->definition->id;
            overscan.flip = instance.flip;
            overscan.static_gate = false;
            for (int pass = 0; pass < 40; ++pass) {
                const auto layer = OverscanAssembler(picture, instance.gate->definition, overscan).assemble();
                if (!layer) {
                    ++missing;
                    continue;
                }
                // Its own scan at the frame's width.
                const std::size_t height = instance.width * std::size_t(instance.gate->shape.height) / 80;
                if (layer->frame->get_width() != instance.width || layer->frame->get_height() != height ||
                    layer->frame->get_command_queue() != queue.get()) {
                    ++wrong;
                    continue;
                }
                // Its own gate colour at the left edge and its own hole
                // colour in the middle of the left perforation strip.
                const testing::SmallGateShape& shape = instance.gate->shape;
                const testing::Image frame = testing::read_back(layer->frame);
                const std::size_t strip = height * std::size_t(shape.perforation_width) / std::size_t(shape.height);
                const float gate_grey = float(shape.gate_grey) / 255.0f;
                const float hole_grey = float(shape.hole_grey) / 255.0f;
                if (std::fabs(frame.at(1, height / 2, 0) - gate_grey) > 2.0f / 255.0f ||
                    std::fabs(frame.at(strip / 2, height / 2, 0) - hole_grey) > 2.0f / 255.0f) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(missing, 0);
}

// Render threads that all miss the same texture at once make it once: one
// decodes while the others wait for that key, then all share its split.
TEST(GatesCacheConcurrency, RequestsForOneMissingTextureMakeItOnce) {
    testing::SmallGate gate("shared_gate", 3, {320, 176, 48, 272, 8, 168, 64});
    impl::gates_cache cache;
    states::OverscanSettings overscan;
    overscan.id = gate.definition->id;
    testing::GpuQueue queue;
    constexpr int requests = 8;
    std::vector<std::shared_ptr<OverscanSplit>> splits(requests);
    std::atomic<int> waiting{requests};
    std::vector<std::thread> threads;
    for (int i = 0; i < requests; ++i) {
        threads.emplace_back([&, i] {
            for (--waiting; waiting > 0;) std::this_thread::yield();
            splits[std::size_t(i)] =
                cache.get_gate_layer(queue, gate.definition, overscan, testing::image_desc(1920, 1080));
        });
    }
    for (std::thread& thread : threads) thread.join();
    ASSERT_NE(splits[0], nullptr);
    for (const auto& split : splits) EXPECT_EQ(split, splits[0]);
    EXPECT_EQ(cache.tiles_made(), 1u);
}

}  // namespace
}  // namespace velotone
