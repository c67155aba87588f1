/*
 * Runs the overscan assemble kernel on small synthetic textures and checks the gate frame and mask
 * it writes. The parameterised test cuts one scan into four strips, hands them to the kernel with
 * two perforation strips, and recomputes each pixel on the CPU as the expected result. Its cases
 * vary weights, exposure, opacity, pixel format and whether source and destination are one
 * texture. A separate test processes one kernel twice to see which of its resources persist.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "small_gates.h"
#include "stages/overscan/overscan_assemble_kernel.h"

namespace velotone {
namespace {

using testing::Image;
using Format = TextureDesc::PixelFormat;

// Rounds instead of truncating, so a value stored as k / 255 comes back as exactly k even if the
// float product falls just below it. Input must lie in 0 to 1, since nothing is clamped before the
// narrowing to a byte.
std::shared_ptr<TextureHolder> rgba8(const void* queue, const Image& image) {
    std::vector<uint8_t> bytes(image.pixels.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(std::lround(image.pixels[i] * 255.0f));
    return TextureHolder::Make(queue, testing::image_desc(image.width, image.height, Format::rgba8uint), bytes.data());
}

// 8-bit representable values, alpha varying too.
Image pattern(std::size_t width, std::size_t height, int seed) {
    // The seed shifts every value by 13 steps, so scan, holes and base differ at the same pixel
    // and a mixed-up input shows. At x = 1, y = 0, channel 0, seed 1 the value is (31 + 13) / 255.
    return Image::from(width, height, [=](std::size_t x, std::size_t y, int c) {
        return float((x * 31 + y * 17 + std::size_t(c) * 59 + std::size_t(seed) * 13) % 256) / 255.0f;
    });
}

struct AssembleCase {
    const char* name;
    float left_weight, right_weight, exposure, opacity;
    bool in_place;
    Format format;  // gate frame and mask
};

void PrintTo(const AssembleCase& c, std::ostream* out) { *out << c.name; }

class OverscanAssemblePixels : public ::testing::TestWithParam<AssembleCase> {};

// A 20 x 12 gate scan cut as the gate cache cuts it (f = 0.75: sides of 5
// columns, top and bottom strips 10 x 3 over the middle), put back together
// with two perforation strips, 3 and 4 columns wide.
TEST_P(OverscanAssemblePixels, PutsTheScanBackTogetherUnderThePerforations) {
    const AssembleCase& c = GetParam();
    testing::GpuQueue queue;
    const std::size_t width = 20, height = 12;
    const Image scan = pattern(width, height, 1);
    const auto scan_texture = rgba8(queue, scan);
    const auto left = TextureHolder::Crop(scan_texture, 0.0f, 0.75f, 0.0f, 0.0f);
    const auto right = TextureHolder::Crop(scan_texture, 0.75f, 0.0f, 0.0f, 0.0f);
    const auto top = TextureHolder::Crop(scan_texture, 0.25f, 0.25f, 0.0f, 0.75f);
    const auto bottom = TextureHolder::Crop(scan_texture, 0.25f, 0.25f, 0.75f, 0.0f);
    const Image left_holes = pattern(3, height, 2), right_holes = pattern(4, height, 3);
    const Image base = c.in_place ? Image(width, height) : pattern(width, height, 4);
    // In place, nothing is uploaded here and the expected middle is a default Image; otherwise a
    // pass writes the base pattern into a texture of the case's format.
    const auto source = TextureHolder::Make(queue, testing::image_desc(width, height, c.format));
    if (!c.in_place) PassKernel(queue, testing::upload(queue, base), source).process();
    const auto destination =
        c.in_place ? source : TextureHolder::Make(queue, testing::image_desc(width, height, c.format));

    OverscanAssembleOptions options;
    // A fraction of the frame width: 1 - 4 / 20 = 0.8, which is column 16 and must agree with the
    // x >= 16 test below.
    options[OverscanAssembleOptions::right_perforation_start] = 1.0f - 4.0f / 20.0f;
    options[OverscanAssembleOptions::left_perforation_weight] = c.left_weight;
    options[OverscanAssembleOptions::right_perforation_weight] = c.right_weight;
    options[OverscanAssembleOptions::exposure] = c.exposure;
    options[OverscanAssembleOptions::opacity] = c.opacity;
    OverscanAssembleKernel kernel(queue, source, destination, left, right, top, bottom, rgba8(queue, left_holes),
                                  rgba8(queue, right_holes), options, false, "");
    kernel.process();

    Image frame(width, height), mask(width, height);
    // Exposure 1 gives a gain of 2^(1 / 2.2), about 1.37, and exposure -1 about 0.73. It scales
    // colour only, never alpha or the mask.
    const float gain = std::exp2(c.exposure / 2.2f);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            const bool middle = x >= 5 && x < 15 && y >= 3 && y < 9;
            float g[4];
            for (int ch = 0; ch < 4; ++ch) g[ch] = middle ? base.at(x, y, ch) : scan.at(x, y, ch);
            const Image* holes = x < 3 ? &left_holes : x >= 16 ? &right_holes : nullptr;
            if (holes) {
                const std::size_t hx = x < 3 ? x : x - 16;
                // Straight-alpha "over": the hole lies on top and the gate fills what it leaves.
                // With ap = 0.5 and gate alpha 0.5, under is 0.25 and a is 0.75, so the hole gives
                // two thirds of the colour. A weight of 0 leaves the gate as it was.
                const float ap = holes->at(hx, y, 3) * (x < 3 ? c.left_weight : c.right_weight);
                const float under = g[3] * (1.0f - ap), a = ap + under;
                // Where both layers are fully transparent the division would be 0 / 0, so the gate
                // colour stays.
                for (int ch = 0; ch < 3; ++ch)
                    if (a > 0.0f) g[ch] = (holes->at(hx, y, ch) * ap + g[ch] * under) / a;
                g[3] = a;
            }
            for (int ch = 0; ch < 3; ++ch) {
                frame.at(x, y, ch) = g[ch] * gain;
                mask.at(x, y, ch) = 1.0f - g[3] * c.opacity;
            }
            frame.at(x, y, 3) = g[3] * c.opacity;
            mask.at(x, y, 3) = 1.0f;
        }
    }
    if (c.format == Format::rgba8uint) {
        for (float& v : frame.pixels) v = std::clamp(v, 0.0f, 1.0f);
    }
    // Rounding to 8 bits costs up to 0.5 / 255; the extra tenth absorbs float error.
    const float tolerance = c.format == Format::rgba8uint ? 0.6f / 255.0f : 1e-5f;
    EXPECT_TRUE(testing::images_near(frame, testing::read_back(destination), tolerance));
    ASSERT_NE(kernel.get_mask(), nullptr);
    EXPECT_EQ(kernel.get_mask()->get_desc(), destination->get_desc());
    EXPECT_TRUE(testing::images_near(mask, testing::read_back(kernel.get_mask()), tolerance));
}

INSTANTIATE_TEST_SUITE_P(
    Options, OverscanAssemblePixels,
    ::testing::Values(AssembleCase{"template_in_place", 1, 1, 0, 1, true, Format::rgba8uint},
                      AssembleCase{"right_only_brighter", 0, 1, 1, 1, false, Format::rgba32float},
                      AssembleCase{"left_only_darker_half_opaque", 1, 0, -1, 0.5f, false, Format::rgba32float},
                      AssembleCase{"no_perforations_in_place", 0, 0, 0.5f, 1, true, Format::rgba32float}),
    [](const ::testing::TestParamInfo<AssembleCase>& info) { return std::string(info.param.name); });

TEST(OverscanAssembleKernel, ASecondRunKeepsTheMaskAndReplacesTheOptionsBuffer) {
    testing::GpuQueue queue;
    const auto frame = testing::blank(queue, 8, 4, Format::rgba8uint);
    OverscanAssembleKernel kernel(queue, frame, frame, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, {}, false,
                                  "");
    EXPECT_EQ(kernel.get_mask(), nullptr);
    EXPECT_EQ(kernel.get_options_buffer(), nullptr);
    kernel.process();
    const auto mask = kernel.get_mask();
    const auto buffer = kernel.get_options_buffer();
    ASSERT_NE(buffer, nullptr);
    // The options must reach the buffer byte for byte, here with the defaults because the kernel
    // was given an empty set.
    EXPECT_EQ(buffer->get_length(), 68u);
    std::vector<uint8_t> bytes;
    ASSERT_FALSE(buffer->get_contents(bytes));
    EXPECT_EQ(std::memcmp(bytes.data(), OverscanAssembleOptions{}.words.data(), 68), 0);
    kernel.process();
    EXPECT_EQ(kernel.get_mask(), mask);
    EXPECT_NE(kernel.get_options_buffer(), buffer);
    // Without strips nothing covers the frame: the picture shows everywhere.
    EXPECT_TRUE(testing::images_near(Image(8, 4, 1.0f), testing::read_back(mask), 0.0f));
}

}  // namespace
}  // namespace velotone
