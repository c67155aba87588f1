/*
 * Checks how a filter chains its steps between a source and a destination, and how many dispatches
 * that costs. Recording steps note the textures they were handed and then copy the pixels, so a
 * test can see both the route through the intermediate textures and the final image. The dispatch
 * count shows whether an extra copy was made at the end. Counting starts after the textures are
 * set up, so that only the filter's own work is measured.
 */
#include "gpu/filter.h"

#include <gtest/gtest.h>

#include "gpu/cpu/device.h"
#include "gpu/kernels/pass_kernel.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::Image;
using PF = TextureDesc::PixelFormat;

// Runs on a queue of its own so that dispatches can be counted.
struct FilterTest : ::testing::Test {
    // Declared before the raw pointer below, which is initialised from it; it also keeps the queue
    // alive for the whole test.
    std::shared_ptr<cpu::CommandQueue> owned = cpu::Device::system_default().new_command_queue();
    const void* queue = owned.get();
    uint64_t dispatches_before = 0;
    // Runs before the test body, so the path is set before a step there builds its kernel.
    void SetUp() override { device::set_default_library_path(testing::kernel_library()); }
    uint64_t dispatches() const { return owned->dispatch_count() - dispatches_before; }
    void start_counting() { dispatches_before = owned->dispatch_count(); }
};

// A pass step that records the textures of each run.
class RecordingStep : public PassKernel {
public:
    using PassKernel::PassKernel;
    std::vector<std::pair<std::shared_ptr<TextureHolder>, std::shared_ptr<TextureHolder>>> runs;
    void process(const std::shared_ptr<TextureHolder>& source,
                 const std::shared_ptr<TextureHolder>& destination) override {
        // Recorded first, then passed on to the real kernel, so the pixels still arrive and images
        // can be compared.
        runs.emplace_back(source, destination);
        Kernel::process(source, destination);
    }
};

class NamedFilter : public Filter {
public:
    // The base constructor is given no label, so the name is set afterwards; it shows up in the
    // labels of the intermediate textures.
    NamedFilter(const void* queue, const std::string& label) : Filter(queue, nullptr, nullptr) { name = label; }
};

std::shared_ptr<RecordingStep> step(const void* queue) { return std::make_shared<RecordingStep>(queue); }

TEST_F(FilterTest, NothingRunsWithoutSourceOrWithoutWork) {
    auto texture = testing::upload(queue, Image::pattern(4, 4));
    Filter empty_source(queue, nullptr, texture);
    empty_source.add(step(queue));
    // With no steps and the same texture at both ends there is nothing to copy.
    Filter same(queue, texture, texture);
    start_counting();
    empty_source.process();
    same.process();
    EXPECT_EQ(dispatches(), 0u);

    auto other = testing::blank(queue, 4, 4);
    Filter copy(queue, texture, other);
    copy.process();
    // The count still runs from the start above, where it stayed at zero, so this one dispatch is
    // the plain copy of a filter without steps.
    EXPECT_EQ(dispatches(), 1u);
    EXPECT_TRUE(testing::images_near(Image::pattern(4, 4), testing::download(other), 0.0f));
}

TEST_F(FilterTest, LastStepWritesTheDestinationWhenBothEndsMatch) {
    auto source = testing::upload(queue, Image::pattern(6, 4));
    auto destination = testing::blank(queue, 6, 4);
    auto only = step(queue);
    Filter filter(queue, source, destination);
    filter.add(only);
    start_counting();
    filter.process();
    EXPECT_EQ(dispatches(), 1u);
    EXPECT_EQ(only->runs.back().second, destination);

    // The source and this destination now differ in format, so the step may no longer write the
    // destination directly.
    auto half = testing::blank(queue, 6, 4, PF::rgba16float);
    filter.set_destination(half);
    start_counting();
    filter.process();
    EXPECT_EQ(dispatches(), 2u);  // into ping, then the copy
    EXPECT_NE(only->runs.back().second, half);
    EXPECT_EQ(only->runs.back().second->get_desc().mem_flags, 8u);
    EXPECT_EQ(only->runs.back().second->get_pixel_format(), PF::rgba16float);  // the smaller end's description
    // Rounding to half floats loses precision, hence the tolerance; the copies between equal
    // formats are compared exactly.
    EXPECT_TRUE(testing::images_near(Image::pattern(6, 4), testing::download(half), 2e-3f));
}

TEST_F(FilterTest, DisabledStepsAreSkippedAndCountNothing) {
    auto source = testing::upload(queue, Image::pattern(5, 3));
    auto destination = testing::blank(queue, 5, 3);
    auto first = step(queue), middle = step(queue), last = step(queue);
    NamedFilter filter(queue, "Base Filter");
    filter.add(first).add(middle, false).add(last);
    start_counting();
    filter.process(source, destination);
    EXPECT_EQ(dispatches(), 2u);  // the last step that runs writes the destination: no copy
    EXPECT_TRUE(middle->runs.empty());
    // With the middle step off, the first writes ping and the last reads it, so pong is not
    // needed.
    EXPECT_EQ(first->runs[0].second->get_desc().label, "Filter[Base Filter] ping texture");
    EXPECT_EQ(last->runs[0].second, destination);
    EXPECT_TRUE(testing::images_near(Image::pattern(5, 3), testing::download(destination), 0.0f));

    filter.set_enabled(middle, true);
    start_counting();
    // The ends given to the earlier call are kept, so this one needs no arguments. The route is
    // now first to ping, middle to pong, last to the destination.
    filter.process();
    EXPECT_EQ(dispatches(), 3u);
    EXPECT_EQ(middle->runs[0].second->get_desc().label, "Filter[Base Filter] pong texture");
    EXPECT_EQ(last->runs[1].second, destination);

    // The middle step stays enabled from above, so one step is left to run, and it accounts for
    // the single dispatch.
    filter.set_enabled(first, false);
    filter.set_enabled(last, false);
    start_counting();
    filter.process();
    EXPECT_EQ(dispatches(), 1u);  // every step off: one copy
}

TEST_F(FilterTest, InPlaceStepsWriteTheDestinationAndNestedFiltersRunInPlace) {
    auto source = testing::upload(queue, Image::pattern(5, 3));
    auto destination = testing::blank(queue, 5, 3);
    auto a = step(queue), b = step(queue);
    auto inner = std::make_shared<Filter>(queue, nullptr, nullptr);
    inner->add(a).add(b);
    Filter outer(queue, source, destination);
    // The first flag enables the step, the second makes it run in place. The inner filter then
    // needs no intermediate texture: its first step goes from source to destination, its second
    // reads and writes the destination.
    outer.add(inner, true, true);
    start_counting();
    outer.process();
    EXPECT_EQ(dispatches(), 2u);
    EXPECT_EQ(a->runs[0].first, source);
    EXPECT_EQ(a->runs[0].second, destination);
    EXPECT_EQ(b->runs[0].first, destination);
    EXPECT_TRUE(testing::images_near(Image::pattern(5, 3), testing::download(destination), 0.0f));

    inner->set_enabled(0, false);
    inner->set_enabled(1, false);
    start_counting();
    // With both inner steps off, the destination must still receive the image, which takes one
    // copy.
    inner->process(source, destination, true);
    EXPECT_EQ(dispatches(), 1u);
}

TEST_F(FilterTest, LookUps) {
    auto a = step(queue), absent = step(queue);
    Filter filter(queue, nullptr, nullptr);
    filter.add(a);
    EXPECT_EQ(filter.index_of(a), 0);
    EXPECT_EQ(filter.index_of(absent), -1);
    // A null kernel is simply not found, and a negative index counts as not enabled.
    EXPECT_EQ(filter.index_of(std::shared_ptr<Kernel>()), -1);
    EXPECT_FALSE(filter.set_enabled(absent, false));
    EXPECT_FALSE(filter.is_enabled(-1));
    EXPECT_TRUE(filter.is_enabled(a));
    EXPECT_EQ(*filter.get_kernel(0), a);
    // An index past the end gives an error value to inspect, not an exception.
    ASSERT_FALSE(filter.get_kernel(1).has_value());
    EXPECT_EQ(filter.get_kernel(1).error().code(), 603);
    // Without a label the name is the mangled type name: each part carries its length, 8 for
    // velotone and 6 for Filter.
    EXPECT_EQ(filter.get_name(), "N8velotone6FilterE");
}

}  // namespace
}  // namespace velotone
