/*
 * Feeds byte strings to read_image_header and image_format_of and compares the format, size or
 * error that comes back. The bytes are encoded by OpenCV in memory, laid out by hand, or made by
 * editing an encoded picture, so no picture files are read. A successful header is checked for
 * format, width and height, a refusal for its exact message. The tests share no state: each builds
 * its own bytes and hands them over as a span, which has to stay within the life of the vector or
 * string behind it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "gpu/image_header.h"
#include "support/exr_picture.h"
#include "support/picture_files.h"

namespace velotone {
namespace {

// Encodes a picture in memory, in the format that the extension names. It uses EXPECT_TRUE because
// the fatal ASSERT macros need a function returning void; after a failed encode the test therefore
// goes on with whatever bytes there are.
std::vector<uint8_t> encoded(const std::string& extension, const cv::Mat& picture) {
    // OpenCV refuses to write OpenEXR unless this variable is set, so it has to come before
    // imencode. The final 0 keeps a value that the environment already has.
    setenv("OPENCV_IO_ENABLE_OPENEXR", "1", 0);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(cv::imencode(extension, picture, bytes)) << extension;
    return bytes;
}

// A BigTIFF's first bytes, as no writer at hand makes them: header with the
// directory at 16, then a directory of two LONG8 entries, little-endian.
std::vector<uint8_t> bigtiff(uint64_t width, uint64_t height) {
    std::vector<uint8_t> bytes = {'I', 'I', 0x2b, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};
    const auto put = [&](uint64_t value, int size) {
        // Lowest byte first: put(40000, 8) appends 0x40, 0x9c and six zero bytes.
        for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
    };
    put(2, 8);
    // Each entry takes 20 bytes: tag and type in two each, count and value in eight each. With the
    // 16-byte header, the entry count and the closing offset the result is 72 bytes long.
    for (const auto& [tag, value] : {std::pair{256, width}, std::pair{257, height}}) {
        put(uint64_t(tag), 2);
        put(16, 2);
        put(1, 8);
        put(value, 8);
    }
    // A next-directory offset of zero ends the chain of directories.
    put(0, 8);
    return bytes;
}

TEST(ImageHeader, ReadsTheDeclaredSizeOfEachFormat) {
    // cv::Mat takes rows before columns, so this picture is 5 wide and 3 high, and the one below 2
    // wide and 7 high. The sides differ so that a swap of width and height shows.
    const cv::Mat colour(3, 5, CV_8UC3, cv::Scalar(10, 20, 30));
    const cv::Mat floats(7, 2, CV_32FC3, cv::Scalar(0.5, 1.0, 2.0));
    const struct {
        std::string name;
        std::vector<uint8_t> bytes;
        ImageFormat format;
        uint64_t width;
        uint64_t height;
    } cases[] = {
        {"png", encoded(".png", colour), ImageFormat::png, 5, 3},
        {"tiff", encoded(".tif", colour), ImageFormat::tiff, 5, 3},
        {"float tiff", encoded(".tif", floats), ImageFormat::tiff, 2, 7},
        {"bigtiff", bigtiff(40000, 3), ImageFormat::tiff, 40000, 3},
        {"jpeg", encoded(".jpg", colour), ImageFormat::jpeg, 5, 3},
        {"openexr", encoded(".exr", floats), ImageFormat::openexr, 2, 7},
    };
    for (const auto& each : cases) {
        const auto header = read_image_header(each.bytes);
        // The message is built only when the assertion fails, so error() is not called on a header
        // that was read.
        ASSERT_TRUE(header) << each.name << ": " << header.error().message();
        EXPECT_EQ(header->format, each.format) << each.name;
        EXPECT_EQ(header->width, each.width) << each.name;
        EXPECT_EQ(header->height, each.height) << each.name;
    }
}

TEST(ImageHeader, ASizeIsReadAsDeclaredWithoutDecoding) {
    std::vector<uint8_t> png = encoded(".png", cv::Mat(2, 2, CV_8UC1, cv::Scalar(0)));
    // IHDR's width and height, big-endian, at 16 and 20: 16385 x 16000.
    const uint8_t size[] = {0, 0, 0x40, 0x01, 0, 0, 0x3e, 0x80};
    // The chunk's checksum stays the one computed for 2 x 2, so the read has to succeed without a
    // matching checksum.
    std::copy(std::begin(size), std::end(size), png.begin() + 16);
    const auto header = read_image_header(png);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 16385u);
    EXPECT_EQ(header->height, 16000u);
    // No pixels, as declared: the caller refuses them.
    const std::string empty = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\0", 20) + std::string(5, '\0');
    // These 25 bytes end one byte after the height, short of the 13 bytes of chunk data declared,
    // and that has to be enough. The width bytes 0, 0, 1, 0 give 256.
    const auto none = read_image_header(std::span(reinterpret_cast<const uint8_t*>(empty.data()), empty.size()));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->width, 256u);
    EXPECT_EQ(none->height, 0u);
}

TEST(ImageHeader, EveryCutAndUnknownPictureIsAnError) {
    const cv::Mat colour(16, 16, CV_8UC3, cv::Scalar(10, 20, 30));
    cv::Mat floats;
    // OpenEXR stores floating-point samples, so the 8-bit colours are scaled to between 0 and 1
    // for it.
    colour.convertTo(floats, CV_32F, 1.0 / 255);
    for (const std::string extension : {".png", ".tif", ".jpg", ".exr"}) {
        const std::vector<uint8_t> whole = encoded(extension, extension == ".exr" ? floats : colour);
        // Every cut of the header (and well past it) answers, never reads
        // outside the bytes; a JPEG needs every byte up to its end marker.
        for (std::size_t length = 0; length < std::min<std::size_t>(whole.size(), 400); ++length) {
            const auto header = read_image_header(std::span(whole.data(), length));
            // A cut of a PNG, TIFF or OpenEXR picture may be read or refused; if it is read, the
            // width must already be right. The loop stops short of the whole size, so no JPEG here
            // is complete.
            if (header) {
                EXPECT_NE(extension, ".jpg") << "a JPEG of " << length << " bytes";
                EXPECT_EQ(header->width, 16u) << extension << " " << length;
            }
        }
    }
    // No bytes at all, not even an address (an empty payload).
    const auto nothing = read_image_header(std::span<const uint8_t>());
    ASSERT_FALSE(nothing);
    EXPECT_EQ(nothing.error().message(), "it is not a PNG, TIFF, JPEG or OpenEXR picture");

    const std::vector<uint8_t> jpeg = encoded(".jpg", colour);
    // The end marker is two bytes long, so dropping three removes it and one byte of the data
    // before it.
    const auto cut = read_image_header(std::span(jpeg.data(), jpeg.size() - 3));
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().message(), "its JPEG data is cut short (no end-of-image marker)");

    // The PNG row is 25 bytes long, like the one read successfully above, so its chunk name is
    // what gets it refused. Of the TIFF rows, one points to a directory at 65535, beyond its 8
    // bytes; the other has its directory at 8 with zero entries, which can be read but holds no
    // size.
    const struct {
        std::string name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"empty", "", "it is not a PNG, TIFF, JPEG or OpenEXR picture"},
        {"text", "not a picture at all", "it is not a PNG, TIFF, JPEG or OpenEXR picture"},
        {"bitmap", "BM\x36\0\0\0\0\0\0\0", "it is not a PNG, TIFF, JPEG or OpenEXR picture"},
        {"png without its header chunk", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIDAT", 16) + std::string(9, '\0'),
         "its PNG header does not begin with the image header chunk"},
        {"tiff directory past the end", std::string("II\x2a\0\xff\xff\0\0", 8), "its TIFF header is cut short"},
        {"tiff without a size", std::string("II\x2a\0\x08\0\0\0\0\0", 10), "its TIFF header declares no picture size"},
    };
    for (const auto& each : cases) {
        const auto header =
            read_image_header(std::span(reinterpret_cast<const uint8_t*>(each.bytes.data()), each.bytes.size()));
        ASSERT_FALSE(header) << each.name;
        EXPECT_EQ(header.error().code(), 400) << each.name;
        EXPECT_EQ(header.error().message(), each.message) << each.name;
    }
}

// The span points into text without owning it, so the string has to outlive the call that reads
// it.
std::span<const uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A field given twice holds as its decoder takes it: a TIFF tag's first
// entry (the decoder passes over the later ones), an OpenEXR attribute's
// last one (the decoder reads them all in turn).
TEST(ImageHeader, ReadsAFieldGivenTwiceAsItsDecoderDoes) {
    const std::vector<uint8_t> small = encoded(".tif", cv::Mat(16, 16, CV_8UC3, cv::Scalar(1, 2, 3)));
    // The picture was encoded as 16 x 16, so a reader that let the later entries win would report
    // 16 here.
    const auto tiff = read_image_header(testing::tiff_with_size_given_first(small, 20000, 16000));
    ASSERT_TRUE(tiff) << tiff.error().message();
    EXPECT_EQ(tiff->width, 20000u);
    EXPECT_EQ(tiff->height, 16000u);

    // The roles are reversed from the TIFF: the extra window carries the wrong size, and the
    // picture's own 3 x 2 has to win over it.
    const std::string exr =
        testing::exr_picture(3, 2, {"R", "G", "B"}, {1, 2, 3}, testing::exr_window("dataWindow", 20000, 16000));
    const auto exr_header = read_image_header(bytes_of(exr));
    ASSERT_TRUE(exr_header) << exr_header.error().message();
    EXPECT_EQ(exr_header->width, 3u);
    EXPECT_EQ(exr_header->height, 2u);
}

// What the decoders would spend minutes on or turn into a wrong picture is
// refused by the header: a JPEG of more scans than any encoder writes or of
// two frames, an OpenEXR picture without a colour channel (decoded black).
// Restart markers, fill bytes and grey with alpha pass.
TEST(ImageHeader, RefusesPicturesTheirDecodersWouldSpendMinutesOnOrDecodeWrong) {
    cv::Mat noise(64, 64, CV_8UC3);
    cv::randu(noise, 0, 256);
    const std::vector<uint8_t> progressive = [&] {
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(cv::imencode(".jpg", noise, bytes, {cv::IMWRITE_JPEG_PROGRESSIVE, 1}));
        return bytes;
    }();
    // The encoder decides how many scans it writes, so they are counted and the table adds the
    // rest. If it wrote 10, repeating the last one 246 times reaches the limit of 256, and 247
    // times passes it.
    const std::size_t scans = testing::jpeg_scan_count(progressive);
    ASSERT_GT(scans, 2u);
    std::vector<uint8_t> restarts;
    ASSERT_TRUE(cv::imencode(".jpg", noise, restarts, {cv::IMWRITE_JPEG_RST_INTERVAL, 2}));
    std::vector<uint8_t> two_frames = progressive;
    const std::vector<uint8_t> frame = testing::jpeg_frame_header(progressive);
    // The first two bytes are the start-of-image marker, which must stay in front. The copy goes
    // right behind it, so the picture's own frame header becomes the second one.
    two_frames.insert(two_frames.begin() + 2, frame.begin(), frame.end());
    const struct {
        std::string name;
        std::string bytes;
        std::string refusal;  // empty: read
    } cases[] = {
        {"a JPEG of the most scans", testing::jpeg_with_last_scan_repeated(progressive, max_jpeg_scans - scans), ""},
        {"a JPEG of one scan more", testing::jpeg_with_last_scan_repeated(progressive, max_jpeg_scans - scans + 1),
         "its JPEG data holds more than 256 scans"},
        {"a JPEG of two frames", std::string(two_frames.begin(), two_frames.end()),
         "its JPEG data holds a second frame header"},
        {"a JPEG with restart markers", std::string(restarts.begin(), restarts.end()), ""},
        {"an OpenEXR depth picture", testing::exr_picture(3, 2, {"Z"}, {1}),
         "its OpenEXR picture has no colour channel (R, G, B or Y)"},
        {"an OpenEXR grey and alpha picture", testing::exr_picture(3, 2, {"Y", "A"}, {1, 1}), ""},
        {"an OpenEXR red picture", testing::exr_picture(3, 2, {"R"}, {1}), ""},
    };
    for (const auto& each : cases) {
        const auto header = read_image_header(bytes_of(each.bytes));
        if (each.refusal.empty()) {
            EXPECT_TRUE(header) << each.name << ": " << header.error().message();
        } else {
            ASSERT_FALSE(header) << each.name;
            EXPECT_EQ(header.error().message(), each.refusal) << each.name;
        }
    }
}

TEST(ImageFormat, TellsTheFormatsByTheirSignatures) {
    // Heads that contain a zero byte are given their length, because std::string would otherwise
    // end them at the first zero. The last row shows that the beginning of a signature does not
    // count as the signature.
    const struct {
        std::string head;
        ImageFormat format;
    } cases[] = {
        {std::string("\x89PNG\r\n\x1a\n", 8), ImageFormat::png},
        {std::string("II\x2a\0", 4), ImageFormat::tiff},
        {std::string("MM\0\x2a", 4), ImageFormat::tiff},
        {std::string("II\x2b\0", 4), ImageFormat::tiff},
        {"\xff\xd8\xff\xe0", ImageFormat::jpeg},
        {"\x76\x2f\x31\x01", ImageFormat::openexr},
        // A medical picture's preamble, which the image library would take.
        {std::string(128, '\0') + "DICM", ImageFormat::unknown},
        {"\x89PN", ImageFormat::unknown},
    };
    for (const auto& each : cases) {
        // The heads are binary, so a failure names its row by length: 8 is the PNG, 132 the
        // medical preamble, 3 the cut signature, and 4 is shared by the other five.
        EXPECT_EQ(image_format_of(std::span(reinterpret_cast<const uint8_t*>(each.head.data()), each.head.size())),
                  each.format)
            << each.head.size();
    }
}

}  // namespace
}  // namespace velotone
