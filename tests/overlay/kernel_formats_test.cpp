// The monitoring kernels read float rows in place and 8-bit images byte by
// byte, and every other format through the generic row readers: the same
// values stored in any of these formats give the same picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gpu/function.h"
#include "gpu/kernel_arguments.h"
#include "overlay/false_colors_arguments.h"
#include "overlay/overlay_arguments.h"
#include "stages/optics/edges_detector_arguments.h"

#include "support/gpu_fixture.h"

namespace velotone {
namespace {

using testing::blank;
using testing::download;
using testing::GpuQueue;
using testing::Image;
using testing::upload;
using PF = TextureDesc::PixelFormat;

constexpr std::size_t width = 37, height = 11;

// A kernel whose texture `varied` (the source or an image) is read in other
// formats than float.
struct FormatCase {
    std::string kernel;
    // The slot that gets the texture in the format under test; when it is not the source, the
    // source stays float.
    args::TextureSlot varied;
    // Sets the kernel's arguments other than its textures; run() calls it after binding those.
    std::function<void(CommandEncoder&)> bind_values;

    // Slots are told apart by index alone, so an image slot must not share the source's index.
    bool varies_source() const { return varied.index == args::source.index; }
};

TEST(KernelFormats, AReadTextureGivesThePictureOfTheValuesItHolds) {
    const std::vector<float> palette = [] {
        std::vector<float> p(48);
        // 48 different values make 16 entries of three channels, so reading a wrong entry changes
        // the picture.
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = float(i) / 47.0f;
        return p;
    }();
    namespace fc = args::false_colors;
    namespace ov = args::overlay;
    const FormatCase cases[] = {
        {"kernel_derivative_edges", args::source,
         [](CommandEncoder& e) {
             e.set(2.5f, args::edges_detector::edge_width);
             e.set(3.0f, args::edges_detector::edge_strength);
         }},
        {fc::kernel, args::source,
         [&](CommandEncoder& e) {
             e.set(palette, fc::palette);
             // Counts entries, not floats: 16 * 3 = 48, the length of the vector above. Change
             // both together.
             e.set(16, fc::palette_size);
         }},
        {ov::kernel, ov::image,
         [&](CommandEncoder& e) {
             e.set(0.75f, ov::opacity);
             // At this offset the 24 x 7 image covers columns 5 to 28 and rows 2 to 8, which
             // leaves a border of bare source on every side.
             e.set(ov::Offset{5.0f, 2.0f}, ov::offset);
         }},
    };
    GpuQueue queue;
    const Image picture = Image::pattern(width, height);
    const Image image = Image::from(24, 7, [](std::size_t x, std::size_t y, int c) {
        return float((x * 37 + y * 91 + std::size_t(c) * 53) % 101) / 100.0f;
    });
    const auto run = [&](const FormatCase& c, const Image& varied, PF format) {
        auto destination = blank(queue, width, height);
        Function pass(queue, c.kernel, false, "");
        pass.execute([&](CommandEncoder& e) {
            e.set(c.varies_source() ? upload(queue, varied, format) : upload(queue, picture), args::source);
            e.set(destination, args::destination);
            if (!c.varies_source()) e.set(upload(queue, varied, format), c.varied);
            c.bind_values(e);
            return CommandEncoder::Size{width, height, 1};
        });
        return download(destination);
    };
    for (const FormatCase& c : cases) {
        const Image& varied = c.varies_source() ? picture : image;
        for (const PF format : {PF::rgba16float, PF::rgba8uint}) {
            // The reference run reads, as floats, the values the format can hold, so the rounding
            // on storage is in both pictures and the tolerance can be 0. The unrounded picture
            // would not do as a reference: the image's value at (1, 0) in channel 0 is 0.37, which
            // neither format holds exactly.
            EXPECT_TRUE(testing::images_near(run(c, testing::as_stored(varied, format), PF::rgba32float),
                                             run(c, varied, format), 0.0f))
                << c.kernel << ", format " << int(format);
        }
    }
}

}  // namespace
}  // namespace velotone
