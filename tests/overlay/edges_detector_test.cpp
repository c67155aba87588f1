/*
 * Runs the edge detector on a picture with one vertical step and samples the mask at a few
 * columns, near the step and far from it. The detectors are built without textures and get them in
 * process. Most checks are bounds or comparisons between two masks, because blurring spreads the
 * edge over neighbouring pixels.
 */
#include "overlay/edges_detector.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::blank;
using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::upload;

TEST(EdgesDetector, DetailsSetTheFirstBlurRadius) {
    GpuQueue queue;
    const std::pair<float, float> cases[] = {{1.0f, 1.0f}, {0.0f, 16.0f}, {0.5f, 8.5f}};
    for (const auto& [details, radius] : cases) {
        const EdgesDetector detector(queue, {details, 2, 3, 4}, nullptr, nullptr);
        EXPECT_FLOAT_EQ(detector.get_blur_radius(), radius) << details;
    }
}

// A vertical step from 0.1 to 0.9 at x = 32.
Image step_picture(std::size_t w, std::size_t h) {
    // The picture needs more than 32 columns; a narrower one would be flat.
    return Image::from(w, h, [](std::size_t x, std::size_t, int c) { return c == 3 ? 1.0f : x < 32 ? 0.1f : 0.9f; });
}

TEST(EdgesDetector, MarksStepsAndLeavesFlatAreasDark) {
    GpuQueue queue;
    auto destination = blank(queue, 64, 24);
    EdgesDetector detector(queue, {1.0f, 1.0f, 3.0f, 4.0f}, nullptr, nullptr);
    detector.process(upload(queue, step_picture(64, 24)), destination);
    const Image mask = download(destination);
    // The step lies between columns 31 and 32, so both must be bright, while columns 4 and 60 are
    // more than 25 pixels away.
    EXPECT_GT(mask.at(31, 12, 0), 0.9f);
    EXPECT_GT(mask.at(32, 12, 0), 0.9f);
    EXPECT_LT(mask.at(4, 12, 0), 1e-3f);
    EXPECT_LT(mask.at(60, 12, 0), 1e-3f);
    EXPECT_EQ(mask.at(31, 12, 0), mask.at(31, 12, 2));
    EXPECT_EQ(mask.at(4, 12, 3), 1.0f);
    // Coarser detail and a wider mask blur spread the mask further out.
    auto wide = blank(queue, 64, 24);
    EdgesDetector(queue, {0.0f, 6.0f, 3.0f, 4.0f}, nullptr, nullptr).process(upload(queue, step_picture(64, 24)), wide);
    EXPECT_GT(download(wide).at(20, 12, 0), mask.at(20, 12, 0) + 0.05f);
}

TEST(EdgesDetector, ResamplesTheMaskIntoTheDestination) {
    GpuQueue queue;
    auto destination = blank(queue, 32, 12);
    EdgesDetector(queue, {1.0f, 0.0f, 2.0f, 4.0f}, nullptr, nullptr)
        .process(upload(queue, step_picture(64, 24)), destination);
    const Image mask = download(destination);
    EXPECT_EQ(mask.width, 32u);
    // At half size the step falls between columns 15 and 16. Their sum is tested, so the edge may
    // be shared between them in any proportion.
    EXPECT_GT(mask.at(15, 6, 0) + mask.at(16, 6, 0), 0.9f);
    EXPECT_LT(mask.at(2, 6, 0), 1e-3f);
}

TEST(EdgesDetector, RadiiTheBlurRefusesThrow) {
    GpuQueue queue;
    // Details of 1.2 put the first radius at 16 - 18 = -2; the second case asks for a negative
    // mask blur directly.
    const EdgesDetector::Options refused[] = {{1.2f, 1.0f, 1.0f, 1.0f}, {1.0f, -1.0f, 1.0f, 1.0f}};
    for (const auto& options : refused)
        EXPECT_THROW(EdgesDetector(queue, options, nullptr, nullptr).process(upload(queue, step_picture(40, 8)),
                                                                            blank(queue, 40, 8)),
                     std::runtime_error);
}

}  // namespace
}  // namespace velotone
