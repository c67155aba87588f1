/*
 * Sends pictures from host memory or a device buffer into textures and back, and checks pixel
 * values, untouched padding, the number of kernel runs and the messages of refused calls.
 * HostPicture plays the host: it lays out rows at any pitch and hands them over as HostRows, which
 * RowsUpload and RowsDownload pass to the transfer classes. The pictures start out filled with a
 * sentinel byte, so a write outside the intended pixels can be seen. Kernel runs are measured as
 * the difference of the queue's counter around a call, which is why setup that may itself run
 * kernels comes before the first reading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "gpu/cpu/commands.h"
#include "gpu/cpu/device.h"
#include "ofx/finite_source.h"
#include "ofx/image_transfer.h"
#include "support/gpu_fixture.h"

namespace velotone::testing {
namespace {

// Filler for memory that a transfer must not touch. A stray write of this same byte value would go
// unnoticed, so the tests rely on the pictures not being made of it.
constexpr std::byte sentinel{0x5a};

// Host pixels of a given layout: rows `pitch` bytes apart, bottom up for a
// positive pitch and top down for a negative one, padding filled with a
// sentinel; optionally seen through a device buffer.
class HostPicture {
public:
    // Allocates height rows of the pitch's absolute size plus a guard area behind them, all set to
    // the sentinel. With 7 rows of -240 bytes that is 1680 bytes and 64 of guard.
    HostPicture(std::size_t width, std::size_t height, std::ptrdiff_t pitch,
                OFX::BitDepthEnum depth = OFX::eBitDepthFloat)
        : width_(width),
          height_(height),
          pitch_(pitch),
          depth_(depth),
          bytes_(height * std::size_t(pitch < 0 ? -pitch : pitch) + guard, sentinel) {}

    // In host memory the data pointer addresses the first picture row, which for a negative pitch
    // is the last one in memory. For a device buffer it is the buffer's handle instead and must
    // not be read as pixels. The picture owns both the bytes and the buffer, so it has to outlive
    // the rows, and a second call with device set replaces the buffer that earlier rows point to.
    HostRows rows(bool device = false) {
        HostRows rows{row(0), width_, height_, pitch_, depth_, false};
        if (device) {
            // The buffer shares the bytes without copying, so what a download writes to it is
            // visible through row(). It ends before the guard, which makes its length exactly
            // height times pitch.
            buffer_ = cpu::Device::system_default().new_buffer_no_copy(bytes_.data(), bytes_.size() - guard,
                                                                       cpu::StorageMode::shared);
            rows.data = buffer_.get();
            rows.device_buffer = true;
        }
        return rows;
    }
    // Copies 16 bytes per pixel, four floats, so this and pixels() are meant for pictures of float
    // depth only. An 8-bit picture is filled through row() instead.
    void fill(const Image& image) {
        for (std::size_t y = 0; y < height_; ++y) std::memcpy(row(y), &image.pixels[y * width_ * 4], width_ * 16);
    }
    Image pixels() const {
        Image image(width_, height_);
        for (std::size_t y = 0; y < height_; ++y) std::memcpy(&image.pixels[y * width_ * 4], row(y), width_ * 16);
        return image;
    }
    // With a negative pitch, row 0 sits at the end of the memory and later rows step backwards.
    // For 7 rows of -240 bytes, row 0 starts at 6 * 240 = 1440 and row 6 at 0, so the address
    // never falls before the buffer.
    std::byte* row(std::size_t y) const {
        std::byte* first =
            const_cast<std::byte*>(bytes_.data()) + (pitch_ < 0 ? (height_ - 1) * std::size_t(-pitch_) : 0);
        return first + std::ptrdiff_t(y) * pitch_;
    }
    // Whether every byte outside the rows' pixels still holds the sentinel.
    bool padding_untouched() const {
        // Marks the bytes that belong to pixels first and then checks the others, so the gaps
        // between rows and the guard behind them are covered by the same pass, whatever the sign
        // of the pitch.
        std::vector<bool> pixel(bytes_.size(), false);
        const std::size_t row_bytes = width_ * (depth_ == OFX::eBitDepthFloat ? 16 : 4);
        for (std::size_t y = 0; y < height_; ++y) {
            const std::size_t start = std::size_t(row(y) - bytes_.data());
            std::fill(pixel.begin() + start, pixel.begin() + start + row_bytes, true);
        }
        for (std::size_t i = 0; i < bytes_.size(); ++i) {
            if (!pixel[i] && bytes_[i] != sentinel) return false;
        }
        return true;
    }
    std::vector<std::byte>& bytes() { return bytes_; }

private:
    // Extra bytes behind the last row, where a transfer that runs past the end would leave its
    // trace.
    static constexpr std::size_t guard = 64;
    std::size_t width_, height_;
    std::ptrdiff_t pitch_;
    OFX::BitDepthEnum depth_;
    std::vector<std::byte> bytes_;
    std::shared_ptr<cpu::Buffer> buffer_;
};

// The upload and download of rows of any layout.
struct RowsUpload : Rgba2Texture {
    // The base constructor used here takes no pixels, so nothing is uploaded yet. That leaves time
    // to choose the precision before the test calls upload(), which is made public for the
    // purpose.
    RowsUpload(const void* queue, bool half, const std::string& kernel = "kernel_buffer_to_texture")
        : Rgba2Texture(queue, kernel, false, "") {
        half_float_ = half;
    }
    using Rgba2Texture::upload;
};

// The transfer happens during construction, so the tests create a temporary and look at the host's
// rows in the next statement.
struct RowsDownload : RgbaFromTexture {
    RowsDownload(const void* queue, const HostRows& rows, const std::shared_ptr<TextureHolder>& texture, bool half,
                 std::optional<RowWindow> window = std::nullopt)
        : RgbaFromTexture(queue, rows, texture, half, "kernel_texture_to_buffer", false, "", window) {}
};

// A half float keeps 11 significant bits, so rounding to the nearest one moves a normal value v by
// at most |v| / 2048. The largest magnitude in the picture therefore bounds the error of all
// pixels: for a largest value of 8 that is about 0.0039.
float half_tolerance(const Image& image) {
    float largest = 0.0f;
    for (float v : image.pixels) largest = std::max(largest, std::abs(v));
    return largest / 2048.0f;
}

// The counter keeps growing for the life of the queue, so the tests compare two readings and never
// look at one alone.
uint64_t dispatches(const void* queue) { return cpu::queue_from_handle(queue)->dispatch_count(); }

// What a call throws, or "no exception".
template <class Call>
std::string failure_of(Call&& call) {
    // Returning the text lets a test compare the whole message, numbers included. A call that does
    // not throw shows up as a mismatch with a readable value instead of passing silently.
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no exception";
}

// Host rows of one pitch in one precision, in host memory or the host's
// device buffer.
struct RowsCase {
    // In bytes from one row to the next, and negative when the rows are stored in reverse order in
    // memory.
    std::ptrdiff_t pitch;
    bool half;
    bool device;
    std::string name() const {
        return "pitch " + std::to_string(pitch) + (half ? ", half" : ", float") +
               (device ? ", device buffer" : ", host memory");
    }
};

TEST(ImageTransfer, RowsOfEveryLayoutGoThereAndBack) {
    GpuQueue queue;
    // A packed row is 13 * 16 = 208 bytes here; the additions to it in the cases become padding at
    // the end of the rows. Negative pitches appear with host memory only, since rows in a device
    // buffer are refused when they run the other way.
    const std::size_t width = 13, height = 7, packed = width * 16;
    const RowsCase cases[] = {
        {std::ptrdiff_t(packed), false, false},      {std::ptrdiff_t(packed), true, false},
        {std::ptrdiff_t(packed + 48), false, false}, {std::ptrdiff_t(packed + 48), true, false},
        {-std::ptrdiff_t(packed), false, false},     {-std::ptrdiff_t(packed + 32), true, false},
        {std::ptrdiff_t(packed), false, true},       {std::ptrdiff_t(packed), true, true},
        {std::ptrdiff_t(packed + 80), false, true},  {std::ptrdiff_t(packed + 16), true, true},
    };
    const Image source = Image::pattern(width, height);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name());
        HostPicture in(width, height, each.pitch);
        in.fill(source);
        RowsUpload upload(queue, each.half);
        upload.upload(in.rows(each.device));
        ASSERT_TRUE(upload.get_texture());
        EXPECT_EQ(upload.get_texture()->get_pixel_format(),
                  each.half ? TextureDesc::PixelFormat::rgba16float : TextureDesc::PixelFormat::rgba32float);
        // Float textures must reproduce the values exactly. The half case loses precision once, on
        // the way in; widening a half back to a float is exact, so the same tolerance also holds
        // for the complete round trip.
        const float tolerance = each.half ? half_tolerance(source) : 0.0f;
        EXPECT_TRUE(images_near(source, download(upload.get_texture()), tolerance));

        HostPicture out(width, height, each.pitch);
        // Writes into a fresh picture of the same layout, so that the pixels compared below can
        // come from nowhere but the texture.
        RowsDownload(queue, out.rows(each.device), upload.get_texture(), each.half);
        EXPECT_TRUE(images_near(source, out.pixels(), tolerance));
        EXPECT_TRUE(out.padding_untouched());
    }
}

// Rows stored the other way are copied on the host's side in bands of
// rows run in parallel: a picture of many bands keeps every row in place.
TEST(ImageTransfer, BottomUpRowsOfManyBandsGoThereAndBack) {
    GpuQueue queue;
    const std::size_t width = 6, height = 100, packed = width * 16;
    const Image source = Image::pattern(width, height);
    // Packed rows are 96 bytes, so the second pitch of -128 leaves 32 bytes of padding per row,
    // which the copy has to step over.
    for (const std::ptrdiff_t pitch : {-std::ptrdiff_t(packed), -std::ptrdiff_t(packed + 32)}) {
        for (const bool half : {false, true}) {
            SCOPED_TRACE("pitch " + std::to_string(pitch) + (half ? ", half" : ", float"));
            HostPicture in(width, height, pitch);
            in.fill(source);
            RowsUpload upload(queue, half);
            upload.upload(in.rows());
            const float tolerance = half ? half_tolerance(source) : 0.0f;
            EXPECT_TRUE(images_near(source, download(upload.get_texture()), tolerance));

            HostPicture out(width, height, pitch);
            RowsDownload(queue, out.rows(), upload.get_texture(), half);
            EXPECT_TRUE(images_near(source, out.pixels(), tolerance));
            EXPECT_TRUE(out.padding_untouched());
        }
    }
}

// A download limited to a window writes the window's pixels and nothing
// else, in every layout (rows in place, padded, stored the other way, a
// device buffer); a window reaching past the picture is cut to it.
TEST(ImageTransfer, ADownloadWithAWindowWritesOnlyThatWindow) {
    GpuQueue queue;
    const std::size_t width = 13, height = 40, packed = width * 16;
    const Image source = Image::pattern(width, height);
    const struct {
        std::ptrdiff_t pitch;
        bool device;
    } layouts[] = {
        {std::ptrdiff_t(packed), false},  {std::ptrdiff_t(packed + 48), false},
        {-std::ptrdiff_t(packed), false}, {-std::ptrdiff_t(packed + 32), false},
        {std::ptrdiff_t(packed), true},   {std::ptrdiff_t(packed + 80), true},
    };
    // The first window lies inside the 13 x 40 picture and leaves pixels around it. The second
    // starts at the left edge and runs past the far edges, so after cutting it covers its rows
    // over their full width.
    const RowWindow windows[] = {{3, 5, 9, 31}, {0, 17, 20, 60}};
    const std::vector<std::byte> untouched(16, sentinel);
    HostPicture in(width, height, std::ptrdiff_t(packed));
    in.fill(source);
    RowsUpload upload(queue, false);
    upload.upload(in.rows());
    for (const auto& layout : layouts) {
        for (const RowWindow& window : windows) {
            SCOPED_TRACE("pitch " + std::to_string(layout.pitch) + (layout.device ? ", device buffer" : "") +
                         ", window from " + std::to_string(window.x1) + ", " + std::to_string(window.y1));
            HostPicture out(width, height, layout.pitch);
            RowsDownload(queue, out.rows(layout.device), upload.get_texture(), false, window);
            int wrong = 0;
            for (std::size_t y = 0; y < height; ++y) {
                for (std::size_t x = 0; x < width; ++x) {
                    // The loops stay within the picture, so the part of a window that lies beyond
                    // it needs no case of its own. The far edges x2 and y2 are exclusive.
                    const bool inside = x >= window.x1 && x < window.x2 && y >= window.y1 && y < window.y2;
                    const void* expected = inside ? static_cast<const void*>(&source.pixels[(y * width + x) * 4])
                                                  : static_cast<const void*>(untouched.data());
                    // Compares the 16 bytes of a pixel exactly, which is possible because the
                    // texture holds floats. Mismatches are counted so that a broken layout gives
                    // one failure instead of hundreds.
                    wrong += std::memcmp(out.row(y) + x * 16, expected, 16) != 0;
                }
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_TRUE(out.padding_untouched());
        }
    }
}

TEST(ImageTransfer, OnlyConversionsRunAKernel) {
    GpuQueue queue;
    const Image source = Image::pattern(8, 5);
    // Float rows going into a float texture are expected to be copied without a kernel, from host
    // memory and device buffer alike. Storing as half or reading 8-bit pixels changes the format
    // and takes exactly one.
    const struct {
        bool device;
        bool half;
        std::string kernel;
        uint64_t kernels;
    } uploads[] = {
        {false, false, "kernel_buffer_to_texture", 0}, {true, false, "kernel_buffer_to_texture", 0},
        {false, true, "kernel_buffer_to_texture", 1},  {true, true, "kernel_buffer_to_texture", 1},
        {true, false, "kernel_rgba8b_to_texture", 1},
    };
    for (const auto& each : uploads) {
        SCOPED_TRACE("upload " + each.kernel + (each.half ? " half" : "") + (each.device ? " device" : ""));
        HostPicture in(8, 5, 8 * 16);
        in.fill(source);
        const HostRows rows = in.rows(each.device);
        const uint64_t before = dispatches(queue);
        // This constructor uploads at once, so the counter is read just before it. With a device
        // buffer the pointer passed as floats is really the buffer's handle.
        const Rgba2Texture upload(queue, static_cast<const float*>(rows.data), 8, 5, each.device, each.half,
                                  each.kernel, false, "");
        EXPECT_EQ(dispatches(queue) - before, each.kernels);
        EXPECT_TRUE(upload.get_texture());
    }
    const struct {
        bool device;
        TextureDesc::PixelFormat format;
        std::string kernel;
        uint64_t kernels;
    } downloads[] = {
        {false, TextureDesc::PixelFormat::rgba32float, "kernel_texture_to_buffer", 0},
        {true, TextureDesc::PixelFormat::rgba32float, "kernel_texture_to_buffer", 0},
        {false, TextureDesc::PixelFormat::rgba16float, "kernel_texture_to_buffer", 1},
        {true, TextureDesc::PixelFormat::rgba16float, "kernel_texture_to_buffer", 1},
        {false, TextureDesc::PixelFormat::rgba32float, "kernel_texture_to_rgba8b", 1},
    };
    for (const auto& each : downloads) {
        const bool half = each.format == TextureDesc::PixelFormat::rgba16float;
        SCOPED_TRACE("download " + each.kernel + (half ? " half" : "") + (each.device ? " device" : ""));
        HostPicture out(8, 5, 8 * 16);
        const HostRows rows = out.rows(each.device);
        const auto texture = upload(queue, source, each.format);
        // Read after the texture has been prepared, so that a kernel run needed to fill a
        // half-float texture is not counted as part of the download.
        const uint64_t before = dispatches(queue);
        RgbaFromTexture(queue, static_cast<float*>(rows.data), texture, each.device, half, each.kernel, false, "");
        EXPECT_EQ(dispatches(queue) - before, each.kernels);
        // The other kernel writes bytes instead of floats, so its output cannot be compared with
        // the source picture here.
        if (each.kernel == "kernel_texture_to_buffer") {
            EXPECT_TRUE(images_near(source, out.pixels(), half ? half_tolerance(source) : 0.0f));
        }
    }
}

// An upload that makes the values finite gives what the plain upload and
// the finite pass after it give (FiniteSource), in one pass: only the rows
// of the host's device buffer that the texture layer copies take a pass
// of their own.
TEST(ImageTransfer, AFiniteUploadGivesTheFinitePassResultInOnePass) {
    GpuQueue queue;
    const std::size_t width = 5, height = 3, packed = width * 16;
    const float inf = std::numeric_limits<float>::infinity();
    Image source = Image::pattern(width, height);
    // Besides infinities and NaNs of both signs, the list probes the half-float range: 1e5 and
    // -7e4 lie beyond its largest finite value, 65504, while 65519 still rounds down to it.
    // Negative zero is there because its sign must survive or vanish identically on both paths.
    const float specials[] = {inf, -inf, std::nanf(""), -std::nanf(""), 1e5f, -7e4f, -0.0f, 65519.0f};
    // Steps of 3 through pixels of 4 channels put the values at 4, 7, 10 and so on up to 25, so
    // that all four channels receive some of them. The picture has 60 values, enough for the whole
    // list.
    for (std::size_t i = 0; i < std::size(specials); ++i) source.pixels[4 + 3 * i] = specials[i];
    const RowsCase cases[] = {
        {std::ptrdiff_t(packed), false, false},       {std::ptrdiff_t(packed), true, false},
        {-std::ptrdiff_t(packed + 16), false, false}, {-std::ptrdiff_t(packed), true, false},
        {std::ptrdiff_t(packed), false, true},        {std::ptrdiff_t(packed + 32), true, true},
    };
    struct FiniteUpload : RowsUpload {
        // The flag has to be set before upload() is called, because it is the upload that makes
        // the values finite.
        FiniteUpload(const void* queue, bool half) : RowsUpload(queue, half) { finite_ = true; }
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name());
        HostPicture in(width, height, each.pitch);
        in.fill(source);
        RowsUpload plain(queue, each.half);
        plain.upload(in.rows(each.device));
        FiniteSource(queue).apply(plain.get_texture());
        const uint64_t before = dispatches(queue);
        FiniteUpload finite(queue, each.half);
        finite.upload(in.rows(each.device));
        // One pass is expected even for float textures, whose plain upload needs none. The reading
        // taken before the upload leaves out the separate finite pass of the comparison path.
        EXPECT_EQ(dispatches(queue) - before, 1u);
        const Image expected = download(plain.get_texture()), made = download(finite.get_texture());
        // A byte comparison, because comparing floats would treat 0.0 and -0.0 as equal. The
        // factor 4 turns the number of floats into bytes.
        EXPECT_EQ(std::memcmp(expected.pixels.data(), made.pixels.data(), expected.pixels.size() * 4), 0);
    }
}

TEST(ImageTransfer, RefusesRowsThatDoNotFit) {
    GpuQueue queue;
    const auto texture = upload(queue, Image::pattern(9, 4));
    // The pictures are 8 x 4 while the texture is 9 x 4. The narrow rows have a pitch of 112 bytes
    // where 8 pixels need 128, and the message expected for downloading into them shows that the
    // pitch is checked before the size.
    HostPicture packed(8, 4, 8 * 16), narrow(8, 4, 8 * 16 - 16), short_buffer(8, 4, 8 * 16);
    HostPicture top_down(8, 4, -8 * 16);
    const struct {
        std::string what;
        std::function<void()> call;
        std::string message;
    } cases[] = {
        {"a download of another size", [&] { RowsDownload(queue, packed.rows(), texture, false); },
         "Velotone error: Image of 8 x 4 pixels does not match the picture of 9 x 4"},
        {"rows too narrow to upload", [&] { RowsUpload(queue, false).upload(narrow.rows()); },
         "Velotone error: Image rows of 112 bytes cannot hold 8 pixels"},
        {"rows too narrow to download", [&] { RowsDownload(queue, narrow.rows(), texture, false); },
         "Velotone error: Image rows of 112 bytes cannot hold 8 pixels"},
        {"device rows top down", [&] { RowsUpload(queue, true).upload(top_down.rows(true)); },
         "Velotone error: Device buffer rows of -128 bytes: rows must be stored bottom up"},
        {"a device buffer too short",
         [&] {
             // The buffer is made for 4 rows of 128 bytes, 512 in all. Claiming a fifth row
             // afterwards asks for 640, so the rows no longer fit the buffer behind them.
             HostRows rows = short_buffer.rows(true);
             rows.height = 5;
             RowsUpload(queue, true).upload(rows);
         },
         "Velotone error: Device buffer of 512 bytes is shorter than the image's 640"},
        {"no image to download into",
         [&] { RowsDownload(queue, HostRows::packed(nullptr, 9, 4, false), texture, false); },
         "Velotone error: No image to write the picture into"},
        {"half-float rows",
         [&] {
             // The memory stays the same and just the declared depth changes, so the depth is what
             // gets refused.
             HostRows rows = packed.rows();
             rows.depth = OFX::eBitDepthHalf;
             RowsUpload(queue, false).upload(rows);
         },
         "Velotone error: Images of depth OfxBitDepthHalf are not supported"},
    };
    for (const auto& each : cases) EXPECT_EQ(failure_of(each.call), each.message) << each.what;
}

TEST(ImageTransfer, NullPixelsMakeNoTexture) {
    GpuQueue queue;
    // An upload of null pixels is no error and leaves the object without a texture, whereas a
    // download into null rows throws. Callers therefore have to test get_texture() before using
    // it.
    const Rgba2Texture upload(queue, nullptr, 4, 4, false, false, "kernel_buffer_to_texture", false, "");
    EXPECT_FALSE(upload.get_texture());
    const Buffer2Texture buffer_upload(queue, nullptr, 4, 4, 64, OFX::eBitDepthFloat, false, false, "");
    EXPECT_FALSE(buffer_upload.get_texture());
}

TEST(BufferTransfer, KeepsItsTextureWhileTheSizeStays) {
    GpuQueue queue;
    const Image first = Image::pattern(6, 3), second = Image::from(6, 3, [](auto, auto, int c) { return float(c); });
    Buffer2Texture upload(queue, first.pixels.data(), 6, 3, 6 * 16, OFX::eBitDepthFloat, false, false, "");
    // Holding on to the first texture also keeps its address from being reused, so the later check
    // for a different texture means what it says.
    const auto texture = upload.get_texture();
    upload.set(second.pixels.data(), 6, 3, 6 * 16, false);
    EXPECT_EQ(upload.get_texture(), texture);
    EXPECT_TRUE(images_near(second, download(texture), 0.0f));
    // Three pixels of rows that are still 96 bytes apart: the pitch describes the host's memory
    // and may exceed the 48 bytes that the pixels need. The changed width is what forces a new
    // texture.
    upload.set(second.pixels.data(), 3, 3, 6 * 16, false);
    EXPECT_NE(upload.get_texture(), texture);
    EXPECT_EQ(upload.get_texture()->get_width(), 3u);
}

TEST(BufferTransfer, OnlyEightBitAndFloatRowsAreTaken) {
    GpuQueue queue;
    const Image source = Image::pattern(2, 2);
    for (const OFX::BitDepthEnum depth : {OFX::eBitDepthHalf, OFX::eBitDepthUShort, OFX::eBitDepthNone}) {
        // A pitch of 32 bytes fits two float pixels, and both directions have to refuse the depths
        // listed above.
        EXPECT_THROW(Buffer2Texture(queue, source.pixels.data(), 2, 2, 32, depth, false, false, ""),
                     std::runtime_error);
        EXPECT_THROW(BufferFromTexture(queue, 32, depth, nullptr, upload(queue, source), false, false, ""),
                     std::runtime_error);
    }
}

// 8-bit rows go into float textures as value / 255 and come back as the
// same bytes, into rows of exactly their size: nothing beyond them is
// written.
TEST(BufferTransfer, EightBitRowsGoThereAndBack) {
    GpuQueue queue;
    const std::size_t width = 11, height = 5;
    for (const std::size_t pitch : {width * 4, width * 4 + 20}) {
        SCOPED_TRACE("pitch " + std::to_string(pitch));
        HostPicture in(width, height, std::ptrdiff_t(pitch), OFX::eBitDepthUByte);
        for (std::size_t y = 0; y < height; ++y) {
            // Neighbouring bytes and rows differ, and the remainder keeps the values within a
            // byte, so swapped channels or shifted rows change the result.
            for (std::size_t i = 0; i < width * 4; ++i) in.row(y)[i] = std::byte((y * 53 + i * 11) % 256);
        }
        const Buffer2Texture upload(queue, in.rows().data, width, height, pitch, OFX::eBitDepthUByte, false, false, "");
        const Image texture = download(upload.get_texture());
        // Row 2, byte 3 * 4 + 1 = 13 holds 2 * 53 + 13 * 11 = 249, so the texture must hold 249 /
        // 255, about 0.976.
        EXPECT_FLOAT_EQ(texture.at(3, 2, 1), float((2 * 53 + (3 * 4 + 1) * 11) % 256) / 255.0f);

        HostPicture out(width, height, std::ptrdiff_t(pitch), OFX::eBitDepthUByte);
        BufferFromTexture(queue, pitch, OFX::eBitDepthUByte, out.rows().data, upload.get_texture(), false, false, "");
        // Compares the 44 pixel bytes of a row and leaves out the padding, which the next check
        // covers for the output picture.
        for (std::size_t y = 0; y < height; ++y) EXPECT_EQ(std::memcmp(out.row(y), in.row(y), width * 4), 0) << y;
        EXPECT_TRUE(out.padding_untouched());
    }
}

}  // namespace
}  // namespace velotone::testing
