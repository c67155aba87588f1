// What halation and bloom share as masked working-copy stages.
#include <gtest/gtest.h>

#include "stages/optics/film_bloom_kernel.h"
#include "stages/optics/halation_kernel.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::download;
using testing::GpuQueue;
using testing::Image;

template <typename Stage>
class MaskedStage : public ::testing::Test {};

using Stages = ::testing::Types<HalationKernel, FilmBloomKernel>;
TYPED_TEST_SUITE(MaskedStage, Stages);

// Without a mask the stage makes a 1 x 1 mask of ones once and keeps it;
// set_destination moves only where the result goes; the overscan stage's
// observers may hand a mask on through the mix-in.
TYPED_TEST(MaskedStage, WholeFramePlaceholderOnceAndTheOutputWhereItIsTold) {
    GpuQueue queue;
    Image image(32, 32, 0.05f);
    for (std::size_t y = 12; y < 20; ++y)
        for (std::size_t x = 12; x < 20; ++x)
            for (int c = 0; c < 3; ++c) image.at(x, y, c) = 4.0f;
    auto source = testing::upload(queue, image);
    auto first = testing::blank(queue, 32, 32), second = testing::blank(queue, 32, 32);
    State state;
    state.halation_options.basic_size = state.bloom_options.basic_size = 32.0f;
    TypeParam stage(queue, state, nullptr, nullptr, false, "");
    EXPECT_EQ(stage.get_mask(), nullptr);
    stage.process(source, first);
    const auto placeholder = stage.get_mask();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->get_width(), 1u);
    EXPECT_TRUE(testing::images_near(Image(1, 1, 1.0f), download(placeholder), 0.0f));
    stage.set_destination(second);
    stage.process();
    EXPECT_EQ(stage.get_mask(), placeholder);
    EXPECT_EQ(stage.get_destination(), second);
    EXPECT_TRUE(testing::images_near(download(first), download(second), 0.0f));
    EXPECT_GT(download(second).at(22, 16, 0), image.at(22, 16, 0));

    OverscanMask& mix_in = stage;
    const auto mask = testing::blank(queue, 32, 32);
    mix_in.set_mask(mask);
    EXPECT_EQ(stage.get_mask(), mask);
}

}  // namespace
}  // namespace velotone
