/*
 * Checks textures from creation to read-back, and the crop, flip and rotate operations that derive
 * one texture from another. Most tests upload a known picture, run one operation, download the
 * result and compare it with a plain loop over the source pixels, usually with a tolerance of
 * zero. Creation failures arrive as texture::memory_exception, whose text is in its message
 * member, while read-back returns an Error whose code is 0 on success. The integer formats are
 * checked through the native CPU texture, because host read-back accepts float formats only.
 */
#include "gpu/texture_holder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "gpu/command.h"
#include "gpu/cpu/device.h"
#include "gpu/cpu/resources.h"
#include "gpu/kernels/pass_kernel.h"
#include "gpu/memory_holder.h"
#include "support/gpu_fixture.h"
#include "support/half_float.h"

namespace velotone {
namespace {

using testing::GpuQueue;
using testing::Image;
using PF = TextureDesc::PixelFormat;

// The caller gives only an extent: a depth above 1 yields a 3D half-float texture, a single row a
// 1D one, and the rest 2D, both of these in 32-bit floats.
TEST(TextureHolder, MakeTextureChoosesTypeAndFormatFromTheExtent) {
    GpuQueue queue;
    const Command command(queue, false);
    struct Case {
        std::size_t w, h, d;
        TextureDesc::Type type;
        PF format;
    } cases[] = {{16, 16, 16, TextureDesc::Type::i3D, PF::rgba16float},
                 {256, 1, 1, TextureDesc::Type::i1D, PF::rgba32float},
                 {256, 256, 1, TextureDesc::Type::i2D, PF::rgba32float}};
    for (const Case& c : cases) {
        auto texture = command.make_texture(c.w, c.h, c.d);
        EXPECT_EQ(texture->get_type(), c.type);
        EXPECT_EQ(texture->get_pixel_format(), c.format);
        // Four channels of 2 or 4 bytes each: 16 x 16 x 16 in half floats is 32768 bytes, 256 x 1
        // x 1 in full floats is 4096.
        EXPECT_EQ(texture->get_length(), c.w * c.h * c.d * 4 * (c.format == PF::rgba16float ? 2 : 4));
        EXPECT_EQ(texture->get_desc().mem_flags, 1u);
    }
}

TEST(TextureHolder, NewTexturesAreZero) {
    GpuQueue queue;
    // With a tolerance of 0, a single channel left uninitialised would fail the comparison, in
    // either float format.
    EXPECT_TRUE(testing::images_near(Image(5, 3), testing::download(testing::blank(queue, 5, 3)), 0.0f));
    EXPECT_TRUE(
        testing::images_near(Image(5, 3), testing::download(testing::blank(queue, 5, 3, PF::rgba16float)), 0.0f));
}

TEST(TextureHolder, HalfFloatsRoundToNearestOnWriteAndConvertBackOnRead) {
    GpuQueue queue;
    // 1/3 rounds to 0.333251953125; 65504 stays, and finite values beyond
    // it (65520, 7e4, -1e30) are stored as the largest half of their sign;
    // infinities stay.
    Image image(4, 1);
    const float inf = std::numeric_limits<float>::infinity();
    // Sixteen channel values for four pixels, so the indices checked below count channels. 65520
    // lies midway between 65504 and 65536, where ordinary half rounding would already give
    // infinity; it therefore shows that finite values are clamped.
    image.pixels = {1.0f / 3.0f, -2.5f,  65504.0f, 1e-7f, 0.0f, 1.0f, 65520.0f, 0.5f,
                    7e4f,        -1e30f, inf,      -inf,  7.0f, 8.0f, 9.0f,     10.0f};
    auto half = testing::blank(queue, 4, 1, PF::rgba16float);
    // The conversion to half happens when the kernel writes its destination; the download then
    // widens the stored halves to floats again.
    PassKernel(queue, testing::upload(queue, image), half, true, testing::kernel_library()).process();
    const Image back = testing::download(half);
    EXPECT_FLOAT_EQ(back.pixels[0], 0.333251953125f);
    EXPECT_FLOAT_EQ(back.pixels[1], -2.5f);
    EXPECT_FLOAT_EQ(back.pixels[2], 65504.0f);
    // Subnormal halves are multiples of 2^-24, about 5.96e-8. 1e-7 is 1.68 of these steps and
    // rounds to 2, which is 1.19209e-7.
    EXPECT_NEAR(back.pixels[3], 1.19209e-07f, 1e-10f);  // nearest subnormal half
    EXPECT_FLOAT_EQ(back.pixels[6], 65504.0f);
    EXPECT_FLOAT_EQ(back.pixels[8], 65504.0f);
    EXPECT_FLOAT_EQ(back.pixels[9], -65504.0f);
    EXPECT_EQ(back.pixels[10], inf);
    EXPECT_EQ(back.pixels[11], -inf);
}

// Two separate refusals: a side beyond the size limit, and a size for which no texture can be
// created. Both must surface as the same exception type, told apart by the message.
TEST(TextureHolder, SizeLimitAndAbsurdSizesRaiseTheMemoryException) {
    GpuQueue queue;
    struct Case {
        TextureDesc desc;
        std::string message;
    } cases[] = {
        {testing::image_desc(20000, 100), "GPU runtime error: image size limit. \r\n"},
        {[] {
             // Starts from a 2D descriptor and turns it into a volume, so depth and type have to
             // change together. The result has 2^33 texels, which is 8 GiB even at one byte per
             // texel.
             TextureDesc d = testing::image_desc(2048, 2048);
             d.depth = 2048;
             d.type = TextureDesc::Type::i3D;
             return d;
         }(),
         "Unable to create texture"},
    };
    for (const Case& c : cases) {
        try {
            TextureHolder::Make(queue, c.desc);
            // Reached only when Make returns without throwing; the width tells which case it was.
            ADD_FAILURE() << c.desc.width;
        } catch (const texture::memory_exception& e) {
            EXPECT_EQ(e.message, c.message);
        }
    }
}

// The 4 x 4 textures take 256 bytes in full floats and 128 in half floats. Reading into host
// memory accepts both formats, but copying into a device buffer accepts full floats only.
TEST(TextureHolder, ReadBackChecksFormatAndLength) {
    GpuQueue queue;
    auto bytes = TextureHolder::Make(queue, testing::image_desc(4, 4, PF::rgba8uint));
    auto floats = testing::blank(queue, 4, 4);
    auto halves = testing::blank(queue, 4, 4, PF::rgba16float);
    // Large enough for each of the textures, so a refusal with the full 256 bytes can only come
    // from the format.
    std::vector<uint8_t> memory(256);
    auto short_buffer = MemoryHolder::Make(queue, std::size_t(100));
    auto long_buffer = MemoryHolder::Make(queue, std::size_t(256));
    // The read-backs run while the table is being initialised, so the textures and buffers must
    // exist before it. The loop below only compares the stored errors.
    struct Case {
        const char* what;
        Error error;
        int code;
        std::string message;
    } cases[] = {
        {"8-bit", bytes->get_contents(memory.data(), 256), 300, "Texture should be rgba16float, rgba32float"},
        {"short host", floats->get_contents(memory.data(), 100), 603, "Texture length greater then buffer length"},
        {"host", floats->get_contents(memory.data(), 256), 0, ""},
        {"half host", halves->get_contents(memory.data(), 128), 0, ""},
        {"half to device", halves->get_contents(long_buffer->get_memory()), 300, "Texture should be rgba32float"},
        {"null device", floats->get_contents(static_cast<const void*>(nullptr)), 603, "Target buffer isundefined"},
        {"short device", floats->get_contents(short_buffer->get_memory()), 603,
         "Texture length greater then buffer length"},
        {"device", floats->get_contents(long_buffer->get_memory()), 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.error.code(), c.code) << c.what;
        // Success carries no message worth comparing, so the text is checked for failures only.
        if (c.code) {
            EXPECT_EQ(c.error.message(), c.message) << c.what;
        }
    }
}

TEST(TextureHolder, FillsFromADeviceBufferAndRefusesAShortOne) {
    GpuQueue queue;
    const Image image = Image::pattern(3, 2);
    // The pixel vector counts floats, hence the factor 4: 3 x 2 pixels of 4 channels are 24 floats
    // or 96 bytes.
    auto buffer = MemoryHolder::Make(queue, image.pixels.data(), image.pixels.size() * 4, 1);
    auto texture = TextureHolder::Make(queue, testing::image_desc(3, 2), buffer->get_memory(), true);
    EXPECT_TRUE(testing::images_near(image, testing::download(texture), 0.0f));
    auto copy = MemoryHolder::Make(queue, image.pixels.size() * 4);
    // Copies from the texture into a second device buffer, so the bytes compared below have gone
    // from buffer to texture and back.
    EXPECT_FALSE(texture->get_contents(copy->get_memory()));
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(copy->get_contents(bytes));
    EXPECT_EQ(std::memcmp(bytes.data(), image.pixels.data(), bytes.size()), 0);
    // A 4 x 2 texture needs 128 bytes and the buffer holds 96, so creation throws instead of
    // reading past the end.
    EXPECT_THROW(TextureHolder::Make(queue, testing::image_desc(4, 2), buffer->get_memory(), true),
                 texture::memory_exception);
}

// Each argument is the fraction of the source cut from that side. On a 100 x 20 source, cutting
// 0.1 from the left, 0.1 from the top and 0.3 from the bottom leaves 90 x 12 pixels starting at
// (10, 2). A negative fraction extends the picture: -0.5 at the top adds 10 rows.
TEST(TextureHolder, CropCutsFractionsOfEachSideAndClampsOutsideTheSource) {
    GpuQueue queue;
    const Image image = Image::pattern(100, 20);
    auto source = testing::upload(queue, image);
    struct Case {
        float left, right, top, bottom;
        std::size_t width, height;
        int x0, y0;
    } cases[] = {
        {0.25f, 0.25f, 0.0f, 0.0f, 50, 20, 25, 0},
        {0.1f, 0.0f, 0.1f, 0.3f, 90, 12, 10, 2},
        {-0.1f, 0.0f, -0.5f, 0.0f, 110, 30, -10, -10},  // outside the source: edge pixels repeat
    };
    for (const Case& c : cases) {
        auto cropped = TextureHolder::Crop(source, c.left, c.right, c.top, c.bottom);
        ASSERT_TRUE(cropped);
        // Reference crop: shift by the offset, then clamp to the last valid column 99 and row 19,
        // which repeats the edge pixels.
        const Image expected = Image::from(c.width, c.height, [&](std::size_t x, std::size_t y, int ch) {
            return image.at(std::clamp<int>(int(x) + c.x0, 0, 99), std::clamp<int>(int(y) + c.y0, 0, 19), ch);
        });
        EXPECT_TRUE(testing::images_near(expected, testing::download(cropped), 0.0f)) << c.left << " " << c.top;
    }
    // Two halves leave a width of exactly zero, which gives a null texture; cuts that overlap, as
    // 0.7 and 0.7 do, throw. Callers have to handle both outcomes.
    EXPECT_EQ(TextureHolder::Crop(source, 0.5f, 0.5f, 0.0f, 0.0f), nullptr);
    EXPECT_THROW(TextureHolder::Crop(source, 0.7f, 0.7f, 0.0f, 0.0f), texture::memory_exception);
    EXPECT_EQ(TextureHolder::Crop(source, 0.0f, 0.0f, 0.0f, 0.0f, PF::rgba16float)->get_pixel_format(),
              PF::rgba16float);
}

// Crops inside the source (rows copied as they are) and reaching beyond it
// (pixels read and written one by one) give the source's own bytes, in
// every host format.
TEST(TextureHolder, CropKeepsTheBytesOfEachFormat) {
    GpuQueue queue;
    // Odd sizes make the cuts land between pixels, so the rounding of the offsets is tested too.
    const std::size_t w = 37, h = 9;
    struct Case {
        PF format;
        std::size_t element;  // bytes per channel
    } cases[] = {
        {PF::rgba16float, 2}, {PF::rgba8uint, 1}, {PF::rgba16uint, 2}, {PF::rgba32uint, 4}, {PF::rgba32float, 4}};
    for (const Case& c : cases) {
        const std::size_t pixel = 4 * c.element;
        std::vector<uint8_t> bytes(w * h * pixel);
        // The integer values stay below 2^24, the range in which a float holds each integer
        // exactly, so a crop that passes pixels through floats still returns the same bytes. The
        // narrower formats keep only the low bytes.
        for (std::size_t i = 0; i < w * h * 4; ++i) {
            // Values each format holds exactly as a float.
            const uint32_t v = c.format == PF::rgba16float   ? kernels::float_to_half(float(i % 97) * 0.37f - 9.0f)
                               : c.format == PF::rgba32float ? std::bit_cast<uint32_t>(float(i) * 0.01f - 3.0f)
                                                             : uint32_t(i * 104729u % 16777213u);
            std::memcpy(&bytes[i * c.element], &v, c.element);  // little-endian: the low bytes
        }
        TextureDesc desc = testing::image_desc(w, h);
        desc.pixel_format = c.format;
        auto source = TextureHolder::Make(queue, desc, bytes.data());
        // Offsets round down: 0.1 of 37 is 3.7 and gives 3, while -0.1 gives -4. The size is what
        // remains up to the far edge: 37 - 3 = 34 and 37 + 4 = 41 columns, 9 - 1 = 8 and 9 + 2 =
        // 11 rows.
        struct Cut {
            float left, top;
            int x0, y0;
            std::size_t width, height;
        } cuts[] = {{0.1f, 0.2f, 3, 1, 34, 8}, {-0.1f, -0.2f, -4, -2, 41, 11}};
        for (const Cut& cut : cuts) {
            auto cropped = TextureHolder::Crop(source, cut.left, 0.0f, cut.top, 0.0f);
            ASSERT_TRUE(cropped);
            ASSERT_EQ(cropped->get_width(), cut.width);
            ASSERT_EQ(cropped->get_height(), cut.height);
            std::vector<uint8_t> out(cut.width * cut.height * pixel);
            // The device's own bytes: host read-back takes float formats only.
            static_cast<const cpu::Texture*>(cropped->get_memory())
                ->get_bytes(out.data(), cut.width * pixel, out.size(), {},
                            {uint32_t(cut.width), uint32_t(cut.height), 1});
            for (std::size_t y = 0; y < cut.height; ++y)
                for (std::size_t x = 0; x < cut.width; ++x) {
                    const int sx = int(x) + cut.x0, sy = int(y) + cut.y0;
                    // Pixels left of or above the source have no bytes of their own to compare.
                    // The other two edges need no check, because nothing is cut or added there: 40
                    // - 4 = 36 is the last source column.
                    if (sx < 0 || sy < 0) continue;
                    ASSERT_EQ(std::memcmp(&out[(y * cut.width + x) * pixel], &bytes[(sy * w + sx) * pixel], pixel), 0)
                        << int(c.format) << " at " << x << ", " << y << " of cut " << cut.x0;
                }
        }
    }
}

TEST(TextureHolder, FlipAndRotateMatchReferenceLoops) {
    GpuQueue queue;
    // Unequal sides reveal a rotation that fails to swap width and height.
    const std::size_t w = 5, h = 3;
    const Image image = Image::pattern(w, h);
    auto source = testing::upload(queue, image);
    struct Flip {
        FlipMode mode;
        bool x, y;
    } flips[] = {{FlipMode::none, false, false},
                 {FlipMode::horizontal, true, false},
                 {FlipMode::vertical, false, true},
                 {FlipMode::both, true, true}};
    for (const Flip& f : flips) {
        const Image expected = Image::from(w, h, [&](std::size_t x, std::size_t y, int c) {
            return image.at(f.x ? w - 1 - x : x, f.y ? h - 1 - y : y, c);
        });
        EXPECT_TRUE(testing::images_near(expected, testing::download(TextureHolder::Flip(source, f.mode)), 0.0f));
    }
    // The rotated picture is 3 wide and 5 high. Its top-left pixel comes from the source's
    // bottom-left: x = 0, y = 0 reads column 0, row 3 - 1 - 0 = 2.
    const Image clockwise =
        Image::from(h, w, [&](std::size_t x, std::size_t y, int c) { return image.at(y, h - 1 - x, c); });
    // Turning the other way brings the source's top-right pixel, column 4 of row 0, to the top
    // left.
    const Image counter =
        Image::from(h, w, [&](std::size_t x, std::size_t y, int c) { return image.at(w - 1 - y, x, c); });
    EXPECT_TRUE(testing::images_near(
        clockwise, testing::download(TextureHolder::Rotate90(source, Rotate90Mode::clockwise)), 0.0f));
    EXPECT_TRUE(testing::images_near(
        counter, testing::download(TextureHolder::Rotate90(source, Rotate90Mode::counter_clockwise)), 0.0f));
    EXPECT_TRUE(
        testing::images_near(image, testing::download(TextureHolder::Rotate90(source, Rotate90Mode::none)), 0.0f));
    EXPECT_EQ(TextureHolder::Rotate90(source, Rotate90Mode::clockwise, PF::rgba16float)->get_pixel_format(),
              PF::rgba16float);
}

// The reported format can differ from the native one: bgra8unorm is presented as rgba8uint, so
// callers cannot tell the channel order from it. The wrapper hands back the same native pointer
// and takes its extent from the native texture.
TEST(TextureHolder, WrapsNativeTexturesOfTheAcceptedFormats) {
    GpuQueue queue;
    cpu::Device& device = cpu::Device::system_default();
    struct Case {
        cpu::PixelFormat format;
        bool accepted;
        PF as;
    } cases[] = {{cpu::PixelFormat::rgba32float, true, PF::rgba32float},
                 {cpu::PixelFormat::bgra8unorm, true, PF::rgba8uint},
                 {cpu::PixelFormat::rgba8uint, true, PF::rgba8uint},
                 {cpu::PixelFormat::rgba8unorm, false, PF::rgba8uint}};
    for (const Case& c : cases) {
        cpu::TextureDescriptor descriptor;
        descriptor.format = c.format;
        descriptor.width = 7;
        descriptor.height = 5;
        auto native = device.new_texture(descriptor);
        if (!c.accepted) {
            try {
                TextureHolder::Make(queue, native.get());
                ADD_FAILURE();
            } catch (const texture::memory_exception& e) {
                EXPECT_EQ(e.message, "Unsupported texture pixel format");
            }
            // A refused texture leaves no wrapper to inspect.
            continue;
        }
        auto wrapped = TextureHolder::Make(queue, native.get());
        EXPECT_EQ(wrapped->get_pixel_format(), c.as);
        EXPECT_EQ(wrapped->get_width(), 7u);
        EXPECT_EQ(wrapped->get_memory(), native.get());
    }
}

TEST(TextureDesc, EqualityIgnoresTheLabel) {
    TextureDesc a = testing::image_desc(4, 4), b = a;
    b.label = "other";
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    // The memory flags take part in equality, unlike the label, so descriptors that differ only
    // there are distinct.
    b.mem_flags = 8;
    EXPECT_TRUE(a != b);
}

}  // namespace
}  // namespace velotone
