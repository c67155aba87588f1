// The monitoring kernels read float rows in place and 8-bit images byte by
// byte, and every other format through the generic row readers: the same
// values stored in any of these formats give the same picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gpu/function.h"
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

// A kernel whose texture `varied` (source 0 or image 2) is read in other
// formats than float.
struct FormatCase {
    std::string kernel;
    int varied;
    std::function<void(CommandEncoder&)> bind_values;
};

TEST(KernelFormats, AReadTextureGivesThePictureOfTheValuesItHolds) {
    const std::vector<float> palette = [] {
        std::vector<float> p(48);
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = float(i) / 47.0f;
        return p;
    }();
    const float offset[2] = {5.0f, 2.0f};
    const FormatCase cases[] = {
        {"kernel_derivative_edges", 0,
         [](CommandEncoder& e) {
             e.set(2.5f, args::edges_detector::edge_width);
             e.set(3.0f, args::edges_detector::edge_strength);
         }},
        {"kernel_falseColor", 0,
         [&](CommandEncoder& e) {
             e.set(palette.data(), palette.size() * sizeof(float), 2);
             e.set(int32_t(16), 3);
         }},
        {"kernel_overlay_image", 2,
         [&](CommandEncoder& e) {
             e.set(0.75f, 3);
             e.set(offset, sizeof(offset), 6);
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
            e.set(c.varied == 0 ? upload(queue, varied, format) : upload(queue, picture), 0);
            e.set(destination, 1);
            if (c.varied == 2) e.set(upload(queue, varied, format), 2);
            c.bind_values(e);
            return CommandEncoder::Size{width, height, 1};
        });
        return download(destination);
    };
    for (const FormatCase& c : cases) {
        const Image& varied = c.varied == 0 ? picture : image;
        for (const PF format : {PF::rgba16float, PF::rgba8uint}) {
            EXPECT_TRUE(testing::images_near(run(c, testing::as_stored(varied, format), PF::rgba32float),
                                             run(c, varied, format), 0.0f))
                << c.kernel << ", format " << int(format);
        }
    }
}

}  // namespace
}  // namespace velotone
