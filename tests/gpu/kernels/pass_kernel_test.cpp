/*
 * Runs a kernel that copies one texture into another and compares the result with the source
 * picture or with a bilinear reference. Equal sizes must reproduce the pixels up to the precision
 * of the formats, and other sizes go through interpolation. Textures are given either to the
 * constructor or to process, which keeps them for later reading.
 */
#include "gpu/kernels/pass_kernel.h"

#include <gtest/gtest.h>

#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::GpuQueue;
using testing::Image;
using PF = TextureDesc::PixelFormat;

// Bilinear reference: texel centres at (i + 0.5) / size, clamped to the edge.
Image bilinear_reference(const Image& s, std::size_t w, std::size_t h) {
    return Image::from(w, h, [&](std::size_t x, std::size_t y, int c) {
        const float fx = (x + 0.5f) * s.width / w - 0.5f, fy = (y + 0.5f) * s.height / h - 0.5f;
        // Floor, not a cast, because the position can be negative. From 9 to 23 columns, x = 0
        // gives about -0.304, so x0 = -1 and ax = 0.696; both neighbours then clamp to column 0
        // and the result is the edge pixel.
        const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
        const float ax = fx - x0, ay = fy - y0;
        const auto at = [&](int px, int py) {
            return s.at(std::clamp<int>(px, 0, int(s.width) - 1), std::clamp<int>(py, 0, int(s.height) - 1), c);
        };
        const float top = at(x0, y0) * (1 - ax) + at(x0 + 1, y0) * ax;
        const float bottom = at(x0, y0 + 1) * (1 - ax) + at(x0 + 1, y0 + 1) * ax;
        return top * (1 - ay) + bottom * ay;
    });
}

TEST(PassKernel, CopiesAndConvertsBetweenFormats) {
    GpuQueue queue;
    const Image image = Image::pattern(37, 11);
    struct Case {
        PF from, to;
        // Only float to float must be exact; any case with a half texture allows for rounding to
        // its shorter mantissa.
        float tolerance;
    } cases[] = {{PF::rgba32float, PF::rgba32float, 0.0f},
                 {PF::rgba32float, PF::rgba16float, 2e-3f},
                 {PF::rgba16float, PF::rgba32float, 2e-3f},
                 {PF::rgba16float, PF::rgba16float, 2e-3f}};
    for (const Case& c : cases) {
        auto destination = testing::blank(queue, 37, 11, c.to);
        PassKernel pass(queue, testing::upload(queue, image, c.from), destination, false, testing::kernel_library());
        pass.process();
        EXPECT_TRUE(testing::images_near(image, testing::download(destination), c.tolerance));
    }
}

TEST(PassKernel, SamplesASourceOfAnotherSizeBilinearClampedToTheEdge) {
    GpuQueue queue;
    const Image image = Image::pattern(9, 7);
    // The sizes enlarge both ways, shrink both ways, and keep the width while the height grows,
    // where ax is 0.
    for (auto [w, h] : {std::pair<std::size_t, std::size_t>{23, 16}, {4, 3}, {9, 20}}) {
        auto destination = testing::blank(queue, w, h);
        PassKernel(queue, testing::upload(queue, image), destination, false, testing::kernel_library()).process();
        EXPECT_TRUE(testing::images_near(bilinear_reference(image, w, h), testing::download(destination), 1e-5f))
            << w << "x" << h;
    }
}

TEST(PassKernel, RunsAgainWithTheTexturesOfTheLastRun) {
    GpuQueue queue;
    PassKernel pass(queue, false, "");  // the default library: the built one in tests
    const Image first = Image::pattern(5, 5);
    auto source = testing::upload(queue, first), destination = testing::blank(queue, 5, 5);
    pass.process(source, destination);
    EXPECT_EQ(pass.get_source(), source);
    EXPECT_EQ(pass.get_destination(), destination);
    EXPECT_TRUE(testing::images_near(first, testing::download(destination), 0.0f));
}

}  // namespace
}  // namespace velotone
