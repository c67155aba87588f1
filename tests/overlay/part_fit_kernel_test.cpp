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

constexpr std::size_t picture_width = 40, picture_height = 30;

// The part fit of a part of varied bytes against the ResampleKernel fit of
// the whole picture, by every resample mode to smaller, equal, larger and
// skewed sizes.
void expect_fits_as_the_whole(const void* queue, const PartCase& p, const overlay::Levels& levels) {
    std::vector<uint8_t> bytes(p.width * p.height * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t((i * 37 + i / 7 * 11) % 256);
    const Image whole = Image::from(picture_width, picture_height, [&](std::size_t x, std::size_t y, int c) {
        if (x < p.left || x >= p.left + p.width || y < p.bottom || y >= p.bottom + p.height) return 0.0f;
        const float b = float(bytes[((y - p.bottom) * p.width + x - p.left) * 4 + std::size_t(c)]);
        return c == 3 ? b * levels.alpha_gain : b * levels.gain + levels.offset;
    });
    const auto whole_texture = testing::upload(queue, whole);
    const auto part = TextureHolder::Make(
        queue, testing::image_desc(p.width, p.height, TextureDesc::PixelFormat::rgba8uint), bytes.data());
    const overlay::Placement placement{picture_width, picture_height, p.left, p.bottom};
    const std::pair<std::size_t, std::size_t> sizes[] = {{17, 13}, {40, 30}, {95, 71}, {23, 30}, {7, 60}, {3, 2}};
    for (const int32_t mode : {0, 1, 2, 3})
        for (const auto& [width, height] : sizes) {
            auto reference = blank(queue, width, height);
            ResampleKernel(queue, whole_texture, reference, uint32_t(mode)).process();
            const Image expected = download(reference);
            const PartFitKernel::Window w = PartFitKernel::window_for(placement, p.width, p.height, width, height);
            ASSERT_GT(w.width * w.height, 0u);
            auto fitted = blank(queue, w.width, w.height);
            PartFitKernel(queue, part, placement, levels, fitted, w, width, height, mode).process();
            const Image actual = download(fitted);
            for (std::size_t y = 0; y < height; ++y)
                for (std::size_t x = 0; x < width; ++x)
                    for (int c = 0; c < 4; ++c) {
                        const bool inside =
                            x >= w.left && x < w.left + w.width && y >= w.bottom && y < w.bottom + w.height;
                        ASSERT_EQ(inside ? actual.at(x - w.left, y - w.bottom, c) : 0.0f, expected.at(x, y, c))
                            << "mode " << mode << ", " << width << " x " << height << ", part at " << p.left
                            << ", offset " << levels.offset << ": (" << x << ", " << y << ") channel " << c;
                    }
        }
}

// A 40 x 30 picture, transparent but for one part: the fit of the part alone
// is the ResampleKernel fit of the whole picture (its bytes read as b / 256,
// as the image decoder reads them, or with an offset and gains of their
// own) bit for bit within the window, and that fit is transparent outside
// the window. The parts lie inside the picture, and on its left, bottom and
// top edges, where the taps are clamped.
TEST(PartFitKernel, FitsAsTheResampleOfTheWholePicture) {
    GpuQueue queue;
    for (const PartCase& part : {PartCase{13, 5, 9, 7}, PartCase{0, 0, 6, 30}})
        for (const overlay::Levels& levels : {overlay::Levels{}, overlay::Levels{-0.25f, 1.0f / 200.0f, 1.0f / 255.0f}})
            expect_fits_as_the_whole(queue, part, levels);
}

TEST(PartFitKernel, AFitWithoutPixelsHasNoWindow) {
    const overlay::Placement placement{40, 30, 3, 4};
    const PartFitKernel::Window none = PartFitKernel::window_for(placement, 5, 5, 0, 10);
    EXPECT_EQ(none.width * none.height, 0u);
    EXPECT_EQ(PartFitKernel::window_for(placement, 0, 5, 20, 10).width, 0u);
}

}  // namespace
}  // namespace velotone
