/*
 * Checks the overlay kernel from two sides. One test records what setup() binds, with no pixel
 * read, and the others run process() on a GPU queue and read the result back. The pixel tests
 * compare the output with reference(), a CPU model of the same blend fed by the same layer_bytes()
 * data, so a change to the kernel's rounding, edge or alpha rule has to be made in both places.
 * The last test needs no model, because an opaque layer over zeros must come out unchanged.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "small_gates.h"
#include "stages/overscan/overscan_overlay_arguments.h"
#include "stages/overscan/overscan_overlay_kernel.h"
#include "support/recording_encoder.h"

namespace velotone {
namespace {

using testing::Image;
namespace oo = args::overscan_overlay;

// The centring offset: half the size difference, recomputed at every run.
TEST(OverscanOverlayKernel, CentresEachLayerAnewAndBindsItsOptions) {
    testing::GpuQueue queue;
    const auto picture = testing::blank(queue, 1920, 1080);
    OverscanOverlayKernel kernel(queue, picture, picture, nullptr, {}, false, "");
    struct Case {
        std::size_t width, height;
        std::vector<float> offset;
    };
    // The offset is (picture - layer) / 2 on each axis: (1920 - 2000) / 2 = -40 and (1080 - 1000)
    // / 2 = 40. The first size returns at the end to show that nothing of the second layer's
    // offset sticks.
    const Case cases[] = {{1920, 1080, {0, 0}}, {2000, 1000, {-40, 40}}, {1920, 1080, {0, 0}}};
    for (const Case& c : cases) {
        kernel.set_texture(testing::blank(queue, c.width, c.height, TextureDesc::PixelFormat::rgba8uint));
        testing::RecordingEncoder encoder;
        kernel.setup(encoder);
        EXPECT_EQ(encoder.floats(oo::offset.index), c.offset) << c.width << "x" << c.height;
        EXPECT_EQ(encoder.texture(oo::overlay.index), kernel.get_texture());
        EXPECT_EQ(encoder.floats(oo::level.index), std::vector<float>{1.0f});
        EXPECT_EQ(encoder.bytes(oo::switch_a.index), std::vector<uint8_t>{0});
        EXPECT_EQ(encoder.bytes(oo::switch_b.index), std::vector<uint8_t>{0});
    }
    // Without a layer the offset keeps its last value.
    kernel.set_texture(nullptr);
    testing::RecordingEncoder encoder;
    kernel.setup(encoder);
    EXPECT_EQ(encoder.floats(oo::offset.index), (std::vector<float>{0, 0}));
    EXPECT_EQ(encoder.texture(oo::overlay.index), nullptr);
}

// An 8-bit layer with every pixel different, alpha running 0..255.
std::vector<uint8_t> layer_bytes(std::size_t width, std::size_t height) {
    std::vector<uint8_t> bytes(width * height * 4);
    // 37 is odd, so the byte values repeat only after 256 bytes, or 64 pixels. The largest layer
    // used here, 9x7, takes 252 bytes, so no two of its bytes are equal and a wrong texel shows
    // up.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t((i * 37 + 11) % 256);
    return bytes;
}

// What the kernel draws: the layer at the offset rounded down, its edge
// continued, mixed in by its alpha times the level.
Image reference(const Image& source, const std::vector<uint8_t>& layer, std::size_t lw, std::size_t lh, float level) {
    // The sizes become floats before the subtraction, since 6 - 9 would wrap around in
    // std::size_t. floor also differs from a plain cast for larger layers: (6 - 9) / 2 = -1.5
    // gives -2, not -1.
    const long ox = long(std::floor((float(source.width) - float(lw)) * 0.5f));
    const long oy = long(std::floor((float(source.height) - float(lh)) * 0.5f));
    return Image::from(source.width, source.height, [&](std::size_t x, std::size_t y, int c) {
        // Pixels beside a smaller layer take its nearest edge texel. With a picture 7 wide and a
        // layer 4 wide, ox is 1, so x = 0 reads column 0 and x = 6 reads column 3. The layer must
        // have at least one pixel, or the clamp bounds would cross.
        const long lx = std::clamp<long>(long(x) - ox, 0, long(lw) - 1);
        const long ly = std::clamp<long>(long(y) - oy, 0, long(lh) - 1);
        const uint8_t* o = &layer[(std::size_t(ly) * lw + std::size_t(lx)) * 4];
        const float a = o[3] / 255.0f * level;
        const float s = source.at(x, y, c);
        // Colour moves towards the layer's colour, but alpha moves towards 1, so the layer's own
        // alpha acts as a weight and is never the target.
        return c < 3 ? s + (o[c] / 255.0f - s) * a : s + (1.0f - s) * a;
    });
}

struct LayCase {
    const char* name;
    std::size_t width, height;              // picture
    std::size_t layer_width, layer_height;  // gate layer
    bool in_place;
    TextureDesc::PixelFormat format;  // picture
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LayCase. Failures then show the case name instead of raw bytes.
void PrintTo(const LayCase& c, std::ostream* out) { *out << c.name; }

class OverscanOverlayPixels : public ::testing::TestWithParam<LayCase> {};

TEST_P(OverscanOverlayPixels, LaysTheLayerCentredAndClipped) {
    const LayCase& c = GetParam();
    testing::GpuQueue queue;
    // The values start at -0.3, so a kernel that clamped its input at zero would fail.
    const Image picture = Image::from(c.width, c.height, [](std::size_t x, std::size_t y, int ch) {
        return 0.05f * float(x) + 0.1f * float(y) + 0.2f * float(ch) - 0.3f;
    });
    const std::vector<uint8_t> bytes = layer_bytes(c.layer_width, c.layer_height);
    const auto layer = TextureHolder::Make(
        queue, testing::image_desc(c.layer_width, c.layer_height, TextureDesc::PixelFormat::rgba8uint), bytes.data());
    const auto source = testing::upload(queue, picture, c.format);
    const auto destination = c.in_place ? source : testing::blank(queue, c.width, c.height, c.format);
    OverscanOverlayKernel kernel(queue, source, destination, layer, {}, false, "");
    kernel.process();
    // Half floats between 0.5 and 1 are about 0.0005 apart, so that format gets a tolerance of
    // roughly four steps.
    const float tolerance = c.format == TextureDesc::PixelFormat::rgba16float ? 2e-3f : 1e-5f;
    // The picture goes through a fresh texture of the same format, which gives the model the same
    // rounded input as the kernel. The source itself can't be read here, because an in-place run
    // has overwritten it.
    const Image expected = reference(testing::download(testing::upload(queue, picture, c.format)), bytes, c.layer_width,
                                     c.layer_height, 1.0f);
    EXPECT_TRUE(testing::images_near(expected, testing::download(destination), tolerance));
}

// The layouts cover both signs of the offset and its half-pixel rounding; half_in_place mixes the
// signs, with offsets 1 and -1. The names become part of the test names, so they must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, OverscanOverlayPixels,
    ::testing::Values(LayCase{"same_size", 6, 4, 6, 4, false, TextureDesc::PixelFormat::rgba32float},
                      LayCase{"smaller_layer", 7, 5, 4, 2, false, TextureDesc::PixelFormat::rgba32float},
                      LayCase{"larger_layer", 6, 4, 9, 7, false, TextureDesc::PixelFormat::rgba32float},
                      LayCase{"wider_only_in_place", 6, 4, 10, 4, true, TextureDesc::PixelFormat::rgba32float},
                      LayCase{"half_in_place", 5, 3, 3, 5, true, TextureDesc::PixelFormat::rgba16float}),
    [](const ::testing::TestParamInfo<LayCase>& info) { return std::string(info.param.name); });

// The mask run: a zero texture overlaid in place with an opaque coverage
// layer becomes that coverage.
TEST(OverscanOverlayKernel, AnOpaqueLayerOverAZeroTextureIsCopied) {
    testing::GpuQueue queue;
    std::vector<uint8_t> coverage(4 * 3 * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) coverage[i] = i % 4 == 3 ? 255 : uint8_t(i * 20);
    const auto layer =
        TextureHolder::Make(queue, testing::image_desc(4, 3, TextureDesc::PixelFormat::rgba8uint), coverage.data());
    const auto mask = testing::blank(queue, 4, 3);
    // Alpha 255 gives a weight of 1 and equal sizes give offset 0, so colour becomes 0 + (o - 0) *
    // 1 = o and alpha becomes 0 + (1 - 0) * 1 = 1, which is the layer itself.
    OverscanOverlayKernel(queue, mask, mask, layer, {}, false, "").process();
    EXPECT_TRUE(testing::images_near(testing::read_back(layer), testing::download(mask), 1e-6f));
}

}  // namespace
}  // namespace velotone
