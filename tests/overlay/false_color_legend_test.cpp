// The false-colour legend drawn from the cached parts of its pictures is
// the legend drawn from the whole pictures.
#include <gtest/gtest.h>

#include <vector>

#include "gpu/texture_holder.h"
#include "gpu/texture_input.h"
#include "overlay/false_colors_kernel.h"
#include "overlay/overlay_images.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::upload;

// The whole legend picture of a table row as the image decoder gives it
// (levels b / 256), as a float texture: the row's drawn box placed in a
// transparent picture, upright in the frame.
std::shared_ptr<TextureHolder> whole_picture(const void* queue, const overlay::image_entry& row) {
    TextureInput input(queue, TextureDesc::PixelFormat::rgba32float);
    if (input.load_from_image(std::vector<uint8_t>(row.data, row.data + row.length)))
        throw std::runtime_error("the legend picture does not decode");
    const Image part = download(input.get_texture());  // the picture's rows from its top
    Image whole(row.picture_width, row.picture_height);
    for (std::size_t y = 0; y < part.height; ++y)
        for (std::size_t x = 0; x < part.width; ++x)
            for (int c = 0; c < 4; ++c)
                whole.at(row.part_left + x, row.picture_height - 1 - (row.part_top + y), c) = part.at(x, y, c);
    return upload(queue, whole);
}

// The stage draws from the parts of the pictures that its caches keep (8-bit,
// fitted by the part fit): the picture is bit for bit the one the whole
// float pictures give through the overlay kernel's own resample, around
// and over a varied picture, at sizes of every class and aspect.
TEST(FalseColorLegend, TheCachedPartsDrawTheWholePictures) {
    GpuQueue queue;
    const auto gradient = whole_picture(queue, overlay::gradient_images()[0]);
    const auto scale = whole_picture(queue, overlay::scale_images()[0]);
    const std::pair<std::size_t, std::size_t> sizes[] = {{1024, 576}, {1000, 750}, {1920, 1080}, {2048, 858},
                                                         {3840, 2160}, {4096, 2160}, {8192, 1024}};
    for (const auto& [width, height] : sizes) {
        const Image picture = Image::from(width, height, [](std::size_t x, std::size_t y, int c) {
            return c == 3 ? 0.75f : float((x * 37 + y * 11 + std::size_t(c) * 5) % 110) / 100.0f;
        });
        auto frame = upload(queue, picture);
        FalseColorsKernel(queue, frame, nullptr).process(frame, frame);
        auto reference = upload(queue, picture);
        OverlayKernel(queue, reference, reference, gradient, {}, 1).process();
        FalseColorsKernel(queue, {false}, reference, reference).process();
        OverlayKernel(queue, reference, reference, scale, {}, 1).process();
        EXPECT_TRUE(download(frame).pixels == download(reference).pixels) << width << " x " << height;
    }
}

}  // namespace
}  // namespace velotone
