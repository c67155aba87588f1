/*
 * Checks how encoded pictures, raw floats and streams become textures. Test pictures are built
 * with OpenCV, encoded in memory and passed to TextureInput, which checks the bytes, decodes them,
 * converts the depth and then expands the colour to RGBA. Loading returns an Error that tests
 * false on success, whereas the stream operator throws. The resulting texture is read from the
 * same input object after a load, and stays null if no load has succeeded.
 */
#include "gpu/texture_input.h"

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <sstream>

#include "support/gpu_fixture.h"
#include "support/picture_files.h"

namespace velotone {
namespace {

using testing::GpuQueue;
using PF = TextureDesc::PixelFormat;

// Encodes in memory, with the extension choosing the file format. A failed encode is recorded as a
// test failure but does not stop the caller.
std::vector<uint8_t> encode(const cv::Mat& image, const std::string& extension) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(cv::imencode(extension, image, bytes));
    return bytes;
}

// Reads a texture back as floats, four per pixel. It suits float formats only; the integer cases
// look at the decoded bytes instead.
std::vector<float> floats_of(const std::shared_ptr<TextureHolder>& texture) {
    std::vector<float> values;
    EXPECT_FALSE(texture->get_contents(values));
    return values;
}

TEST(TextureInput, EightBitColourScalesBy1Over256AndGetsAnOpaqueAlpha) {
    GpuQueue queue;
    // OpenCV orders the scalar blue, green, red, so the RGBA result starts with red 0, then green
    // 128 / 256 = 0.5 and blue 255 / 256 = 0.99609375. The added alpha is 255 before scaling and
    // ends at the same value as blue.
    const auto png = encode(cv::Mat(2, 3, CV_8UC3, cv::Scalar(255, 128, 0)), ".png");  // BGR
    TextureInput as_float(queue, PF::rgba32float);
    ASSERT_FALSE(as_float.load_from_image(png));
    const auto values = floats_of(as_float.get_texture());
    EXPECT_FLOAT_EQ(values[0], 0.0f);
    EXPECT_FLOAT_EQ(values[1], 0.5f);
    EXPECT_FLOAT_EQ(values[2], 0.99609375f);
    EXPECT_FLOAT_EQ(values[3], 0.99609375f);

    std::vector<uint8_t> pixels;
    std::size_t w, h, c;
    // An 8-bit target needs no scaling, so the stored 255 survives. 3 x 2 pixels of 4 channels
    // make 24 bytes.
    ASSERT_FALSE(TextureInput::decode_image(png, PF::rgba8uint, pixels, w, h, c));
    EXPECT_EQ(w, 3u);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(c, 4u);
    ASSERT_EQ(pixels.size(), 24u);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[2], 255);
    EXPECT_EQ(pixels[3], 255);
}

TEST(TextureInput, DepthIsConvertedBeforeColour) {
    // Each source depth scales to the table's value; 64-bit and 32-bit
    // float images, which the colour conversion refuses, load too.
    struct Case {
        cv::Mat image;
        std::string extension;
        PF format;
        float red, alpha;
    } cases[] = {
        {cv::Mat(2, 2, CV_16UC1, cv::Scalar(51200)), ".png", PF::rgba8uint, 200.0f, 255.0f},
        {cv::Mat(2, 2, CV_16UC1, cv::Scalar(32768)), ".png", PF::rgba32float, 0.5f, 65535.0f / 65536.0f},
        {cv::Mat(2, 2, CV_64FC1, cv::Scalar(0.25)), ".tiff", PF::rgba32float, 0.25f, 1.0f},
        {cv::Mat(2, 2, CV_32FC1, cv::Scalar(2.5)), ".tiff", PF::rgba32float, 2.5f, 1.0f},
        {cv::Mat(2, 2, CV_8UC1, cv::Scalar(3)), ".png", PF::rgba16uint, 768.0f, 65280.0f},
    };
    GpuQueue queue;
    for (const Case& c : cases) {
        TextureInput input(queue, c.format);
        const Error error = input.load_from_image(encode(c.image, c.extension));
        ASSERT_FALSE(error) << error.message();
        const auto& texture = input.get_texture();
        ASSERT_TRUE(texture);
        if (c.format == PF::rgba32float) {
            const auto values = floats_of(texture);
            EXPECT_FLOAT_EQ(values[0], c.red);
            // The table holds single-channel images, whose grey value is repeated into green.
            EXPECT_FLOAT_EQ(values[1], c.image.channels() == 1 ? c.red : 0.0f);
            EXPECT_FLOAT_EQ(values[3], c.alpha);
            continue;
        }
        std::vector<uint8_t> pixels;
        std::size_t w, h, ch;
        // Integer textures cannot be read back to the host as floats, so the picture is decoded
        // again to look at its values; the load itself was checked above.
        ASSERT_FALSE(TextureInput::decode_image(encode(c.image, c.extension), c.format, pixels, w, h, ch));
        if (c.format == PF::rgba8uint) {
            EXPECT_EQ(pixels[0], uint8_t(c.red));
            EXPECT_EQ(pixels[2], uint8_t(c.red));
            EXPECT_EQ(pixels[3], uint8_t(c.alpha));
        } else {
            const auto* values = reinterpret_cast<const uint16_t*>(pixels.data());
            EXPECT_EQ(values[0], uint16_t(c.red));
            EXPECT_EQ(values[3], uint16_t(c.alpha));
        }
    }
}

TEST(TextureInput, ReportsUnsupportedAndUndecodableInput) {
    GpuQueue queue;
    TextureInput input(queue, PF::rgba32float);
    const Error signed_depth = input.load_from_image(encode(cv::Mat(2, 2, CV_16SC1, cv::Scalar(5)), ".tiff"));
    EXPECT_EQ(signed_depth.code(), 300);
    EXPECT_EQ(signed_depth.message(), "Velotone error: Image pixel depth is not supported");
    // Bytes that are no picture, or no bytes at all, give code 400, while a picture with an
    // unsupported depth gives 300.
    EXPECT_EQ(input.load_from_image(std::vector<uint8_t>{1, 2, 3}).code(), 400);
    EXPECT_EQ(input.load_from_image(std::vector<uint8_t>{}).code(), 400);
    // None of the failed loads may leave a texture behind.
    EXPECT_EQ(input.get_texture(), nullptr);
    const std::vector<float> pixels(64, 1.0f);
    // With a width alone the raw data is refused, both as a vector and as a pointer. The 100 x 100
    // request then needs 40000 floats, and 64 are given.
    EXPECT_EQ(input.load_from_data(pixels, 4).message(), "Not supported format");
    EXPECT_EQ(input.load_from_data(pixels.data(), 4).code(), 300);
    EXPECT_EQ(input.load_from_data(pixels, 100, 100).code(), 300);  // shorter than the texture
    EXPECT_EQ(input.load_from_native_image(nullptr).message(), "Input image is NULL");

    std::istringstream unreadable("not an image");
    try {
        unreadable >> input;
        ADD_FAILURE();
    } catch (const std::ios_base::failure& e) {
        // The stream operator cannot return an Error, so a failed load surfaces as a stream
        // failure.
        EXPECT_EQ(e.code(), std::io_errc::stream);
    }
}

// A picture's size is known before its pixels are: bytes whose header does
// not read, or declares a size the device does not take, are refused
// before anything is decoded (a JPEG without its end marker declaring 8000
// x 8000 pixels was decoded to 2.44 GB).
TEST(TextureInput, APictureIsMeasuredByItsHeaderBeforeItIsDecoded) {
    GpuQueue queue;
    cv::Mat noise(16, 16, CV_8UC3);
    cv::randu(noise, 0, 256);
    // 8000 x 8000 is within the accepted size, so only the missing marker can cause the refusal.
    // Dropping the last two bytes removes that marker.
    std::vector<uint8_t> open_ended = testing::jpeg_declaring(encode(noise, ".jpg"), 8000, 8000);
    open_ended.resize(open_ended.size() - 2);
    std::vector<uint8_t> wide = encode(cv::Mat(2, 2, CV_8UC1, cv::Scalar(0)), ".png");
    // PNG stores the width big-endian in bytes 16 to 19, so 0x4001 is 16385, one more than the
    // limit. The header's checksum is not updated, yet the expected message names the size, so the
    // size has to be judged first.
    wide[18] = 0x40, wide[19] = 0x01;  // IHDR width 16385
    std::vector<uint8_t> empty = wide;
    // Copied from the widened picture, so the width must be reset to 1 as well. Byte 23 is the low
    // byte of the height.
    empty[18] = 0, empty[19] = 1, empty[23] = 0;  // 1 x 0
    const struct {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string message;
    } cases[] = {
        {"a JPEG without its end marker", open_ended,
         "The image data could not be decoded: its JPEG data is cut short (no end-of-image marker)"},
        {"a PNG of 16385 x 2", wide,
         "The image of 16385 x 2 pixels is not one the device takes (1 x 1 to 16384 x 16384)"},
        {"a PNG of 1 x 0", empty, "The image of 1 x 0 pixels is not one the device takes (1 x 1 to 16384 x 16384)"},
    };
    for (const auto& each : cases) {
        TextureInput input(queue, PF::rgba32float);
        const Error error = input.load_from_image(each.bytes);
        EXPECT_EQ(error.code(), 400) << each.name;
        EXPECT_EQ(error.message(), each.message) << each.name;
        EXPECT_EQ(input.get_texture(), nullptr) << each.name;
    }
}

// Only PNG, TIFF and JPEG bytes reach a decoder: the image library's other
// decoders (one of them ends the process on an assertion for a few crafted
// bytes of a medical image) are never given any.
TEST(TextureInput, DecodesOnlyPngTiffAndJpeg) {
    GpuQueue queue;
    const cv::Mat grey(2, 2, CV_8UC3, cv::Scalar(128, 128, 128));
    // Only acceptance is tested here, so the lossy JPEG encoding does not matter.
    for (const char* extension : {".png", ".tiff", ".jpg"}) {
        TextureInput input(queue, PF::rgba8uint);
        EXPECT_FALSE(input.load_from_image(encode(grey, extension))) << extension;
    }
    std::vector<uint8_t> medical(128, 0x9e);
    for (char c : std::string("DICMO\0Q\0DTED")) medical.push_back(uint8_t(c));
    for (const auto& bytes : {encode(grey, ".bmp"), encode(grey, ".ppm"), medical}) {
        // A new input for each case makes the null texture below proof that this load stored
        // nothing.
        TextureInput input(queue, PF::rgba8uint);
        const Error error = input.load_from_image(bytes);
        EXPECT_EQ(error.code(), 400);
        EXPECT_EQ(error.message(), "The image data could not be decoded");
        EXPECT_EQ(input.get_texture(), nullptr);
    }
}

TEST(TextureInput, RawDataGivesTexturesOfTheRightType) {
    GpuQueue queue;
    TextureInput input(queue, PF::rgba32float);
    // Four floats per pixel: 64 for the 16 x 1 row and 128 for the 2 x 2 x 8 volume.
    const std::vector<float> row(4 * 16, 0.5f), cube(4 * 2 * 2 * 8, 0.25f);
    ASSERT_FALSE(input.load_from_data(row, 16, 1));
    EXPECT_EQ(input.get_texture()->get_type(), TextureDesc::Type::i1D);
    ASSERT_FALSE(input.load_from_data(cube, 2, 2, 8));
    EXPECT_EQ(input.get_texture()->get_type(), TextureDesc::Type::i3D);
    EXPECT_EQ(input.get_texture()->get_depth(), 8u);

    // The string copies the bytes while both temporary vectors are still alive. Its pointer and
    // length come from two encodings of the same image, which must have equal length.
    std::istringstream png(std::string(
        reinterpret_cast<const char*>(encode(cv::Mat(3, 5, CV_8UC4, cv::Scalar(0, 0, 0, 255)), ".png").data()),
        encode(cv::Mat(3, 5, CV_8UC4, cv::Scalar(0, 0, 0, 255)), ".png").size()));
    png >> input;
    // cv::Mat takes rows before columns, so 3 and 5 mean a width of 5. The input is reused, so
    // this load has replaced the volume.
    EXPECT_EQ(input.get_texture()->get_width(), 5u);
    EXPECT_EQ(input.get_texture()->get_type(), TextureDesc::Type::i2D);
}

TEST(ViewPortHolder, StaysInsideTheUnitSquare) {
    // The origin is clamped first and the size is then limited to the room left: y starts at 0.75,
    // so a height of 0.5 shrinks to 0.25, while x moves from -0.5 to 0 and its width from 2 to 1.
    const ViewPortHolder view({-0.5f, 0.75f}, {2.0f, 0.5f}, 0.0, 0.0);
    EXPECT_FLOAT_EQ(view.origin.x, 0.0f);
    EXPECT_FLOAT_EQ(view.size.x, 1.0f);
    EXPECT_FLOAT_EQ(view.size.y, 0.25f);
}

}  // namespace
}  // namespace velotone
