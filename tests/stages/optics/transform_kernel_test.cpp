#include "stages/optics/transform_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <opencv2/core.hpp>

#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::images_near;
using testing::upload;

// A smooth picture that a cubic filter reproduces closely between pixels.
float smooth(float x, float y, int c) { return 0.5f + 0.4f * std::sin(0.21f * x + 0.13f * y + float(c)); }

Image smooth_image(std::size_t w, std::size_t h) {
    return Image::from(w, h, [](std::size_t x, std::size_t y, int c) { return smooth(x + 0.5f, y + 0.5f, c); });
}

// M * (x, y, 1) with M column by column, divided by w.
std::array<float, 2> apply(const float m[9], float x, float y) {
    const float u = m[0] * x + m[3] * y + m[6];
    const float v = m[1] * x + m[4] * y + m[7];
    const float w = m[2] * x + m[5] * y + m[8];
    return {u / w, v / w};
}

TEST(WarpMatrix, IdentityWithoutDisplacementOrWhenDisabled) {
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const WarpCorners displaced{0.1f, 0.2f, 0.05f, 0.0f, 0.3f, 0.1f, 0.0f, 0.2f};
    for (const auto& [corners, enabled] :
         {std::pair{WarpCorners{}, true}, std::pair{WarpCorners{}, false}, std::pair{displaced, false}}) {
        float m[9];
        make_warp_matrix(corners, m, enabled);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], identity[i], 1e-6f) << "element " << i;
    }
}

TEST(WarpMatrix, MovesTheDisplacedCornerOnlyAndIsStoredColumnByColumn) {
    float m[9];
    make_warp_matrix(WarpCorners{0.1f, 0, 0, 0, 0, 0, 0, 0}, m, true);
    const std::array<std::array<float, 4>, 4> cases{{{0, 1, 0.1f, 1}, {1, 1, 1, 1}, {1, 0, 1, 0}, {0, 0, 0, 0}}};
    for (const auto& [x, y, tx, ty] : cases) {
        const auto p = apply(m, x, y);
        EXPECT_NEAR(p[0], tx, 1e-5f) << x << ", " << y;
        EXPECT_NEAR(p[1], ty, 1e-5f) << x << ", " << y;
    }
    // A perspective matrix with last row (a, b, 1): a and b at positions 2 and 5.
    make_warp_matrix(WarpCorners{0.1f, 0.05f, 0.0f, 0.1f, 0.2f, 0.0f, 0.0f, 0.1f}, m, true);
    EXPECT_NEAR(m[8], 1.0f, 1e-6f);
    EXPECT_NE(m[2], 0.0f);
    EXPECT_NE(m[5], 0.0f);
}

TEST(TransformKernel, NeutralOptionsCopyTheSourceEvenInPlace) {
    GpuQueue queue;
    const Image image = Image::pattern(9, 7);
    auto texture = upload(queue, image);
    TransformKernel kernel(queue, TransformKernel::Options{}, texture, texture, false, "");
    kernel.process();
    EXPECT_TRUE(images_near(image, download(texture), 1e-6f));
}

TEST(TransformKernel, DrawsTheScaledPictureMovedByTheNegatedOffset) {
    GpuQueue queue;
    const std::size_t w = 40, h = 20;
    const Image image = smooth_image(w, h);
    auto destination = testing::blank(queue, w, h);
    // Half size, displaced by (+0.25, -0.25) of the frame: offset (-0.25, 0.25).
    TransformKernel kernel(queue, {{-0.25f, 0.25f}, 0.0f, {0.5f, 0.5f}}, upload(queue, image), destination, false, "");
    kernel.process();
    const Image out = download(destination);
    // The picture now covers x in [20, 40), y in [0, 10): destination (x, y)
    // shows the source at (2 (x - 20), 2 y).
    for (std::size_t y = 1; y < 9; ++y)
        for (std::size_t x = 22; x < 38; ++x)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(out.at(x, y, c), smooth(2.0f * (x + 0.5f - 20.0f), 2.0f * (y + 0.5f), c), 0.03f)
                    << x << ", " << y;
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(out.at(5, 15, c), 0.0f);  // beyond the picture: transparent black
        EXPECT_EQ(out.at(10, 5, c), 0.0f);
    }
}

// With a fill colour the picture is laid over it: the fill wherever the
// picture does not reach, the picture where it does; a zero scale draws the
// fill alone.
TEST(TransformKernel, TheFillColourShowsWhereThePictureDoesNotReach) {
    GpuQueue queue;
    const std::array<float, 4> fill{0.1f, 0.2f, 0.3f, 1.0f};
    const Image white(8, 8, 1.0f);
    auto destination = testing::blank(queue, 16, 16);
    // At half the frame the 8 x 8 picture covers the pixels [4, 12) about
    // the centre of the 16 x 16 frame.
    TransformKernel(queue, {{0, 0}, 0.0f, {0.5f, 0.5f}, fill}, upload(queue, white), destination, false, "").process();
    const Image out = download(destination);
    for (int c = 0; c < 4; ++c) {
        for (auto [x, y] : {std::pair<std::size_t, std::size_t>{1, 1}, {3, 8}, {12, 8}, {8, 12}})
            EXPECT_NEAR(out.at(x, y, c), fill[c], 1e-6f) << x << ", " << y;
        for (auto [x, y] : {std::pair<std::size_t, std::size_t>{4, 8}, {8, 8}, {11, 4}})
            EXPECT_NEAR(out.at(x, y, c), 1.0f, 1e-6f) << x << ", " << y;
    }
    TransformKernel(queue, {{0, 0}, 0.0f, {0.0f, 0.0f}, fill}, upload(queue, white), destination, false, "").process();
    EXPECT_TRUE(images_near(Image::from(16, 16, [&](std::size_t, std::size_t, int c) { return fill[c]; }),
                            download(destination), 0.0f));
}

TEST(TransformKernel, ZeroScaleDrawsNothingAndNoDestinationDoesNothing) {
    GpuQueue queue;
    auto destination = upload(queue, Image(6, 4, 0.7f));
    TransformKernel(queue, {{0, 0}, 0.0f, {0.0f, 1.0f}}, upload(queue, Image(6, 4, 1.0f)), destination, false, "")
        .process();
    EXPECT_TRUE(images_near(Image(6, 4, 0.0f), download(destination), 0.0f));
    TransformKernel(queue, TransformKernel::Options{}, upload(queue, Image(6, 4, 1.0f)), nullptr, false, "").process();
}

TEST(WarpKernel, FollowsThePerspectiveOfItsCorners) {
    GpuQueue queue;
    const std::size_t w = 32, h = 32;
    const Image image = smooth_image(w, h);
    auto texture = upload(queue, image);
    WarpKernel identity(queue, WarpCorners{}, texture, texture, false, "");
    identity.process();
    EXPECT_TRUE(images_near(image, download(texture), 1e-5f));

    const WarpCorners corners{0.1f, 0.05f, 0.0f, 0.1f, 0.2f, 0.0f, 0.0f, 0.1f};
    auto destination = testing::blank(queue, w, h);
    WarpKernel warp(queue, corners, texture, destination, false, "");
    EXPECT_EQ(warp.get_matrix()->get_length(), 36u);
    warp.process();
    const Image out = download(destination);
    float m[9];
    make_warp_matrix(corners, m, true);
    cv::Mat forward(3, 3, CV_32F), inverse;
    for (int i = 0; i < 9; ++i) forward.at<float>(i % 3, i / 3) = m[i];
    cv::invert(forward, inverse);
    float back[9];
    for (int i = 0; i < 9; ++i) back[i] = inverse.at<float>(i % 3, i / 3);
    // Each destination pixel shows the source where the inverse map takes
    // its centre (checked away from the picture's edges).
    int checked = 0;
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            const auto q = apply(back, (x + 0.5f) / w, (y + 0.5f) / h);
            const float sx = q[0] * w, sy = q[1] * h;
            if (sx < 2 || sy < 2 || sx > w - 2 || sy > h - 2) continue;
            ++checked;
            for (int c = 0; c < 3; ++c) ASSERT_NEAR(out.at(x, y, c), smooth(sx, sy, c), 0.02f) << x << ", " << y;
        }
    EXPECT_GT(checked, int(w * h / 2));
    // The corner (1, 0) moved in by 0.2 along x: the top-right strip is empty.
    EXPECT_EQ(out.at(w - 1, 0, 0), 0.0f);
}

}  // namespace
}  // namespace velotone
