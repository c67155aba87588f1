/*
 * Splits pictures into one float plane per channel, merges the planes back and checks the sizes,
 * values and lifetime of the planes. The size and scales of a description decide each plane's
 * size, and a holder owns the planes. A split makes its holder in process(), so that call comes
 * before get_channels() is handed to a merge. Setters that change the size or scales drop the
 * holder, and the next process() makes another.
 */
#include "gpu/channels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gpu/cpu/storage.h"

#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::GpuQueue;
using testing::Image;

constexpr ChannelsActive all_channels{true, true, true, true};
// Scales left at their defaults keep a plane at the size of the source.
const std::array<ChannelsDesc::Scale, 4> full_size{};

TEST(ChannelsHolder, PlaneSizesFollowTheScales) {
    GpuQueue queue;
    ChannelsDesc desc;
    desc.width = 1920;
    desc.height = 1080;
    desc.scales[1] = {0.5f, 0.5f};
    auto holder = ChannelsHolder::Make(desc, queue, {true, true, false, true});
    EXPECT_EQ(holder->get_width(1), 960u);
    EXPECT_EQ(holder->get_height(1), 540u);
    EXPECT_EQ(holder->get_width(0), 1920u);
    EXPECT_EQ(holder->get_memory(1)->get_length(), 960u * 540u * 4u);
    EXPECT_EQ(holder->get_memory(2), nullptr);  // inactive
    // Counts channel slots, including the inactive one that has no memory.
    EXPECT_EQ(holder->size(), 4u);
    EXPECT_THROW(holder->get_width(4), std::out_of_range);
    // Each channel adds its scale term times 1, 2, 4 or 8: 10100 at full size, 5050 at half in
    // both directions. Here that is 10100 + 10100 + 40400 + 80800 = 141400, and the key is
    // 1930800141400. Channel 2 counts although its plane is inactive, since the description knows
    // nothing of the active flags.
    EXPECT_EQ(desc.key(), 1920ull * 1000000000ull + 1080ull * 10000000ull + 10100 + 2 * 5050 + 4 * 10100 + 8 * 10100);

    ChannelsDesc tiny;
    tiny.width = tiny.height = 1;
    // Half of a single pixel leaves no whole pixel, so this plane gets no memory even though its
    // channel is active.
    tiny.scales[2] = {0.5f, 0.5f};
    auto small = ChannelsHolder::Make(queue, tiny, all_channels);
    EXPECT_EQ(small->get_memory(2), nullptr);
    EXPECT_NE(small->get_memory(0), nullptr);
}

TEST(Channels, SplitAndMergeRoundTripThroughAnEncoding) {
    GpuQueue queue;
    const Image image = Image::pattern(10, 6);
    ChannelsTransform transform;
    transform.a = math::float4{0.5f, 0.5f, 0.5f, 0.5f};
    transform.b = math::float4{2.0f, 2.0f, 2.0f, 2.0f};
    // The merge below uses the same a and b with direction 1, which has to undo this step to
    // within rounding.
    transform.direction = 0;
    ChannelsInput split(queue, testing::upload(queue, image), transform, full_size, {true, false, true, false}, false,
                        testing::kernel_library());
    split.process();
    auto planes = split.get_channels();
    ASSERT_TRUE(planes);
    EXPECT_EQ(planes->get_memory(1), nullptr);

    // Filled with -1 so that channels without a plane can be seen to keep what the destination
    // held: the expected picture has -1 in channels 1 and 3.
    auto destination = testing::upload(queue, Image(10, 6, -1.0f));
    ChannelsTransform back = transform;
    back.direction = 1;
    ChannelsOutput merge(queue, destination, planes, back, false, testing::kernel_library());
    merge.process();
    const Image expected =
        Image::from(10, 6, [&](std::size_t x, std::size_t y, int c) { return c % 2 ? -1.0f : image.at(x, y, c); });
    EXPECT_TRUE(testing::images_near(expected, testing::download(destination), 1e-5f));
}

TEST(Channels, ReducedPlanesAverageAndEnlargeBilinear) {
    GpuQueue queue;
    // Averaging equal values, or mixing them with weights that sum to one, gives the same value
    // back. The 8 x 8 picture must therefore survive the trip through 4 x 4 planes, edges
    // included.
    const Image flat(8, 8, 0.75f);
    std::array<ChannelsDesc::Scale, 4> half{};
    for (auto& s : half) s = {0.5f, 0.5f};
    ChannelsInput split(queue, testing::upload(queue, flat), ChannelsTransform{}, half, all_channels, false,
                        testing::kernel_library());
    split.process();
    EXPECT_EQ(split.get_channels()->get_width(0), 4u);
    auto destination = testing::blank(queue, 8, 8);
    ChannelsOutput(queue, destination, split.get_channels(), ChannelsTransform{}, false, testing::kernel_library())
        .process();
    EXPECT_TRUE(testing::images_near(flat, testing::download(destination), 1e-6f));
}

// Split planes are not cleared before the split: every value must come
// from the source even where the planes reuse blocks full of old bytes.
TEST(Channels, SplitOverwritesReusedPlaneMemoryWhole) {
    GpuQueue queue;
    constexpr std::size_t side = 512;  // a plane of 1 MiB: a pooled block
    {
        // All eight blocks are held at once, so they are distinct and outnumber the four planes.
        // The inner scope frees them before the split asks for memory.
        std::vector<std::shared_ptr<cpu::Storage>> dirty;
        for (int i = 0; i < 8; ++i) {
            dirty.push_back(cpu::Storage::allocate(side * side * sizeof(float), false));
            ASSERT_NE(dirty.back(), nullptr);
            // Four 0xff bytes read as a float are NaN, which equals no picture value.
            std::memset(dirty.back()->data(), 0xff, dirty.back()->size());
        }
    }
    const Image image = Image::pattern(side, side);
    ChannelsInput split(queue, testing::upload(queue, image), ChannelsTransform{}, full_size, all_channels, false,
                        testing::kernel_library());
    split.process();
    auto destination = testing::blank(queue, side, side);
    ChannelsOutput(queue, destination, split.get_channels(), ChannelsTransform{}, false, testing::kernel_library())
        .process();
    // Full-size planes and the default transform leave nothing to round, so the tolerance is zero.
    EXPECT_TRUE(testing::images_near(image, testing::download(destination), 0.0f));
}

TEST(Channels, SplitKeepsItsPlanesWhileTheSizeStays) {
    GpuQueue queue;
    ChannelsInput split(queue, nullptr, ChannelsTransform{}, full_size, all_channels, false, testing::kernel_library());
    split.process();  // no source: 0 x 0 planes, none made, nothing runs
    EXPECT_EQ(split.get_channels()->get_memory(0), nullptr);
    split.set_source(testing::blank(queue, 4, 4));
    EXPECT_EQ(split.get_channels(), nullptr);
    split.process();
    // Holding this pointer keeps the old planes alive, so a new holder could not pass for it by
    // reusing its address.
    const auto holder = split.get_channels();
    split.set_source(testing::blank(queue, 4, 4));
    EXPECT_EQ(split.get_channels(), holder);
    split.set_source(testing::blank(queue, 5, 4));
    EXPECT_EQ(split.get_channels(), nullptr);
    // Makes planes for the 5 x 4 source first; without them the null check after the change of
    // scales would prove nothing.
    split.process();
    std::array<ChannelsDesc::Scale, 4> changed{};
    changed[3] = {0.5f, 1.0f};
    split.set_scales(changed);
    EXPECT_EQ(split.get_channels(), nullptr);
    // A split writes to its planes, so a destination given to it is not kept.
    split.set_destination(testing::blank(queue, 2, 2));
    EXPECT_EQ(split.get_destination(), nullptr);
}

}  // namespace
}  // namespace velotone
