#include "overlay/part_fit_kernel.h"

#include <gtest/gtest.h>

#include "gpu/kernels/resample_kernel.h"
#include "gpu/texture_holder.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::blank;
using testing::download;
using testing::GpuQueue;
using testing::Image;

struct PartCase {
    std::size_t left, bottom, width, height;
};

// A 40 x 30 picture, transparent but for a part of varied bytes, fitted by
// every resample mode to smaller, equal, larger and skewed sizes: the fit of
// the part alone is the ResampleKernel fit of the whole picture (its bytes
// read as b / 256, as the image decoder reads them) bit for bit within the
// window, and that fit is transparent outside the window.
TEST(PartFitKernel, FitsAsTheResampleOfTheWholePicture) {
    GpuQueue queue;
    constexpr std::size_t picture_width = 40, picture_height = 30;
    // Inside the picture, and on its left, bottom and top edges, where the
    // taps are clamped.
    const PartCase parts[] = {{13, 5, 9, 7}, {0, 0, 6, 30}};
    const std::pair<std::size_t, std::size_t> sizes[] = {{17, 13}, {40, 30}, {95, 71}, {23, 30}, {7, 60}, {3, 2}};
    for (const PartCase& p : parts) {
        std::vector<uint8_t> bytes(p.width * p.height * 4);
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t((i * 37 + i / 7 * 11) % 256);
        Image whole(picture_width, picture_height);
        for (std::size_t y = 0; y < p.height; ++y)
            for (std::size_t x = 0; x < p.width; ++x)
                for (int c = 0; c < 4; ++c)
                    whole.at(p.left + x, p.bottom + y, c) = float(bytes[(y * p.width + x) * 4 + std::size_t(c)]) / 256.0f;
        const auto whole_texture = testing::upload(queue, whole);
        const auto part = TextureHolder::Make(
            queue, testing::image_desc(p.width, p.height, TextureDesc::PixelFormat::rgba8uint), bytes.data());
        const overlay::Placement placement{picture_width, picture_height, p.left, p.bottom};
        for (const int32_t mode : {0, 1, 2, 3})
            for (const auto& [width, height] : sizes) {
                auto reference = blank(queue, width, height);
                ResampleKernel(queue, whole_texture, reference, uint32_t(mode)).process();
                const Image expected = download(reference);
                const PartFitKernel::Window window =
                    PartFitKernel::window_for(placement, p.width, p.height, width, height);
                ASSERT_GT(window.width * window.height, 0u);
                auto fitted = blank(queue, window.width, window.height);
                PartFitKernel(queue, part, placement, fitted, window, width, height, mode).process();
                const Image actual = download(fitted);
                const auto in_window = [&](std::size_t x, std::size_t y) {
                    return x >= window.left && x < window.left + window.width && y >= window.bottom &&
                           y < window.bottom + window.height;
                };
                for (std::size_t y = 0; y < height; ++y)
                    for (std::size_t x = 0; x < width; ++x)
                        for (int c = 0; c < 4; ++c) {
                            const float got = in_window(x, y) ? actual.at(x - window.left, y - window.bottom, c) : 0.0f;
                            ASSERT_EQ(got, expected.at(x, y, c))
                                << "mode " << mode << ", " << width << " x " << height << ", part at " << p.left
                                << ": (" << x << ", " << y << ") channel " << c;
                        }
            }
    }
}

TEST(PartFitKernel, AFitWithoutPixelsHasNoWindow) {
    const overlay::Placement placement{40, 30, 3, 4};
    const PartFitKernel::Window none = PartFitKernel::window_for(placement, 5, 5, 0, 10);
    EXPECT_EQ(none.width * none.height, 0u);
    EXPECT_EQ(PartFitKernel::window_for(placement, 0, 5, 20, 10).width, 0u);
}

}  // namespace
}  // namespace velotone
