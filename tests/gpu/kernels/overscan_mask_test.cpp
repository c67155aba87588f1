/*
 * Checks how a mask holder stores a texture and tells its observers about it. Setting a mask only
 * stores it, while publishing stores it and then calls the observers within the same call, in the
 * order they were added. The observers here capture the holder and local counters by reference, so
 * they must not run after the test's locals are gone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gpu/kernels/overscan_mask.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

// The owner's side of the mix-in: publishing is the owner's step.
class Publisher : public OverscanMask {
public:
    using OverscanMask::publish_mask;
};

TEST(OverscanMask, StartsEmptyAndSetMaskRunsNoObserver) {
    testing::GpuQueue queue;
    Publisher holder;
    EXPECT_EQ(holder.get_mask(), nullptr);
    EXPECT_TRUE(holder.get_observers().empty());
    int runs = 0;
    holder.add_observer([&] { ++runs; });
    const auto mask = testing::blank(queue, 2, 2);
    holder.set_mask(mask);
    EXPECT_EQ(holder.get_mask(), mask);
    EXPECT_EQ(runs, 0);
}

TEST(OverscanMask, PublishingStoresThenRunsObserversInOrderOncePerPublication) {
    testing::GpuQueue queue;
    Publisher holder;
    const auto first = testing::blank(queue, 2, 2);
    holder.publish_mask(first);  // no observers: only stored
    EXPECT_EQ(holder.get_mask(), first);

    std::vector<std::string> calls;
    std::vector<std::shared_ptr<TextureHolder>> seen;
    // Reading the mask from inside the observer shows that the new one is already in place when
    // observers run.
    const auto grain = [&] {
        calls.push_back("grain");
        seen.push_back(holder.get_mask());
    };
    holder.add_observer([&] { calls.push_back("halation"); });
    holder.add_observer(grain);
    holder.add_observer(grain);  // added twice, runs twice
    const auto second = testing::blank(queue, 2, 2);
    holder.publish_mask(second);
    EXPECT_EQ(calls, (std::vector<std::string>{"halation", "grain", "grain"}));
    // Two entries, as only grain records the mask.
    EXPECT_EQ(seen, (std::vector<std::shared_ptr<TextureHolder>>{second, second}));
    holder.publish_mask(first);
    EXPECT_EQ(calls.size(), 6u);
}

TEST(OverscanMask, AnObserverWithoutTargetStopsThePublication) {
    testing::GpuQueue queue;
    Publisher holder;
    int runs = 0;
    holder.add_observer([&] { ++runs; });
    // An empty std::function is accepted when added and throws only when called. The first
    // observer has run by then and the third is never reached, hence one run.
    holder.add_observer(OverscanMask::Observer{});
    holder.add_observer([&] { ++runs; });
    EXPECT_THROW(holder.publish_mask(testing::blank(queue, 1, 1)), std::bad_function_call);
    EXPECT_EQ(runs, 1);
}

TEST(OverscanMask, AnObserverAddedWhilePublishingRunsFromTheNextPublication) {
    testing::GpuQueue queue;
    Publisher holder;
    int late_runs = 0;
    // Each publication adds one more inner observer. The second publication runs the one added by
    // the first, but not the one it adds itself, so the count is 1.
    holder.add_observer([&] { holder.add_observer([&] { ++late_runs; }); });
    holder.publish_mask(testing::blank(queue, 1, 1));
    EXPECT_EQ(late_runs, 0);
    holder.publish_mask(testing::blank(queue, 1, 1));
    EXPECT_EQ(late_runs, 1);
}

}  // namespace
}  // namespace velotone
