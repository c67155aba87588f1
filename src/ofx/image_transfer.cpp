/*
 * Copies pictures between host pixels, in host memory or in a device buffer, and GPU textures, in
 * both directions. Each class is a kernel Function that describes the host side as HostRows and
 * passes it to upload_rows or download_rows. These check the rows, then choose between the texture
 * layer's own copy, for float rows without gaps, and the transfer kernel, which handles row
 * padding, reversed rows, 8-bit pixels, half float textures and windows. Failures are thrown as
 * exceptions. An upload from null data does nothing, while a download without a texture or a
 * destination throws.
 */
#include "ofx/image_transfer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "base/error.h"
#include "gpu/memory_holder.h"
#include "ofx/finite_source.h"
#include "ofx/image_transfer_arguments.h"

namespace velotone {

namespace {

namespace it = args::image_transfer;

constexpr const char* default_upload_kernel = it::buffer_to_texture_kernel;
constexpr const char* default_download_kernel = it::texture_to_buffer_kernel;

// Bytes of one four-component pixel: 4 x 4 for float, 4 x 1 for 8-bit. The 0 for other depths is
// what check_rows takes as unsupported.
std::size_t pixel_bytes(OFX::BitDepthEnum depth) {
    switch (depth) {
        case OFX::eBitDepthFloat:
            return 16;
        case OFX::eBitDepthUByte:
            return 4;
        default:
            return 0;
    }
}

std::size_t packed_row_bytes(const HostRows& rows) { return rows.width * pixel_bytes(rows.depth); }

// The comparison is signed, so reversed rows do not count as packed: for 100 float pixels a pitch
// of 1600 is packed, while 1616 and -1600 are not.
bool is_packed(const HostRows& rows) { return rows.bytes_per_row == std::ptrdiff_t(packed_row_bytes(rows)); }

// The distance between neighbouring rows without its direction. The direction is dealt with apart,
// by lowest_row and the last_row_first argument.
std::size_t row_pitch(const HostRows& rows) {
    return rows.bytes_per_row < 0 ? std::size_t(-rows.bytes_per_row) : std::size_t(rows.bytes_per_row);
}

// The exception carries only the text that Error makes of the code and the message.
[[noreturn]] void fail(int code, const std::string& text) { throw std::runtime_error(Error(code, text).message()); }

// The depth is tested before the pitch: for an unsupported depth a packed row has 0 bytes, and any
// pitch would seem long enough. The upper limit is there because run_kernel passes the pitch as a
// uint32_t. Null data is not tested here; the callers do that.
void check_rows(const HostRows& rows) {
    if (!rows.width || !rows.height) fail(603, error_message_format("The image holds no pixels"));
    if (!pixel_bytes(rows.depth))
        fail(300,
             error_message_format("Images of depth %s are not supported", OFX::mapBitDepthEnumToString(rows.depth)));
    if (row_pitch(rows) < packed_row_bytes(rows) || row_pitch(rows) > std::numeric_limits<uint32_t>::max())
        fail(300,
             error_message_format("Image rows of %td bytes cannot hold %zu pixels", rows.bytes_per_row, rows.width));
    // Reversed rows start below the address of the first row. lowest_row can move a host pointer
    // back to there, but a device buffer is wrapped from its own start.
    if (rows.device_buffer && rows.bytes_per_row < 0)
        fail(300, error_message_format("Device buffer rows of %td bytes: rows must be stored bottom up",
                                       rows.bytes_per_row));
}

// Bytes from the first row's start to the last row's last pixel.
std::size_t covered_bytes(const HostRows& rows) {
    // The padding after the last row is left out, since the memory may end with the last pixel.
    // With 4 float pixels a row, 3 rows and a pitch of 80, this gives 2 x 80 + 64 = 224 bytes, not
    // 240.
    return rows.height ? (rows.height - 1) * row_pitch(rows) + packed_row_bytes(rows) : 0;
}

// The host's device buffer, checked to hold every row.
std::shared_ptr<MemoryHolder> wrap_device_buffer(const void* queue, const HostRows& rows) {
    std::shared_ptr<MemoryHolder> buffer = MemoryHolder::Make(queue, rows.data);
    const std::size_t needed = covered_bytes(rows);
    if (buffer->get_length() < needed)
        fail(603, error_message_format("Device buffer of %zu bytes is shorter than the image's %zu",
                                       buffer->get_length(), needed));
    return buffer;
}

// Makes a device buffer; one that cannot be made is a memory failure.
template <class Make>
std::shared_ptr<MemoryHolder> checked_buffer(Make&& make) {
    // The change of type lets a caller tell a lack of memory from the other failures, which fail()
    // throws as plain runtime_error.
    try {
        return make();
    } catch (const std::runtime_error& error) {
        throw texture::memory_exception(error.what());
    }
}

// Host memory is a device buffer in place, whichever way its rows run: the
// transfer kernels read and write the rows with their pitch, bottom up
// rows in the order memory holds them, with no staging copy.
bool in_place(const HostRows& rows) { return !rows.device_buffer; }

// The lowest address of the rows: the first row's, or the last row's when
// the rows are stored the other way (a negative pitch).
std::byte* lowest_row(const HostRows& rows) {
    // With 3 rows and a pitch of -80 the last row lies at -160, so the result is 160 bytes before
    // `data`. With a pitch of 80 it lies at 160, and the minimum with 0 keeps `data`.
    const std::ptrdiff_t last = std::ptrdiff_t(rows.height ? rows.height - 1 : 0) * rows.bytes_per_row;
    return static_cast<std::byte*>(rows.data) + std::min<std::ptrdiff_t>(last, 0);
}

// The host memory of in-place rows as a device buffer from the lowest row to
// the end of the highest row's pixels.
std::shared_ptr<MemoryHolder> wrap_host_rows(const void* queue, const HostRows& rows) {
    return checked_buffer([&] { return MemoryHolder::Wrap(queue, lowest_row(rows), covered_bytes(rows)); });
}

// What a transfer kernel is told beyond its two ends.
struct TransferOptions {
    // Upload: every value made finite in the texture's precision.
    bool finite = false;
    // Download: only this part of the picture.
    std::optional<RowWindow> window;
};

// Runs the transfer kernel; a download with a window writes only that.
void run_kernel(const Function& kernel, const std::shared_ptr<TextureHolder>& texture,
                const std::shared_ptr<MemoryHolder>& buffer, const HostRows& rows, bool upload,
                const TransferOptions& options = {}) {
    kernel.execute([&](CommandEncoder& encoder) {
        encoder.set(buffer, upload ? it::upload::pixels : it::download::pixels);
        encoder.set(texture, upload ? it::upload::texture : it::download::texture);
        // The cast loses nothing, because check_rows has limited the pitch to 32 bits.
        encoder.set(uint32_t(row_pitch(rows)), it::bytes_per_row);
        if (options.finite) encoder.set(1u, it::upload::finite);
        if (const std::optional<RowWindow>& window = options.window) {
            // The corners are half open: x2 and y2 are the first column and row outside the
            // window.
            const it::Window corners{uint32_t(window->x1), uint32_t(window->y1), uint32_t(window->x2),
                                     uint32_t(window->y2)};
            encoder.set(corners, it::window);
        }
        // The buffer starts at the lowest address, which for a negative pitch is the picture's
        // last row. Without this argument the kernel could not tell such rows from ascending ones,
        // as the pitch it gets has no sign.
        if (rows.bytes_per_row < 0) encoder.set(1u, it::last_row_first);
        // The grid is the size of the whole texture even when a window is set; the window reaches
        // the kernel only as an argument.
        return CommandEncoder::Size{texture->get_width(), texture->get_height(), texture->get_depth()};
    });
}

TextureDesc texture_desc(std::size_t width, std::size_t height, TextureDesc::PixelFormat format) {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.pixel_format = format;
    return desc;
}

// The texture of `rows`: made anew, or `keep` when it has the description.
// `direct` allows the texture layer's own copy of float rows, except where
// the values are to be made finite (`finite`) in host memory: the kernel
// then copies and makes them finite in one pass. Returns whether the values
// were made finite.
bool upload_rows(const Function& kernel, const HostRows& rows, TextureDesc::PixelFormat format, bool direct,
                 bool finite, std::shared_ptr<TextureHolder>& texture) {
    check_rows(rows);
    const void* queue = kernel.get_command_queue();
    const TextureDesc desc = texture_desc(rows.width, rows.height, format);
    // The texture layer's copy is taken only when both sides hold the same 16-byte pixels and the
    // rows have no gaps. Device buffers take it even when `finite` is set; the false returned then
    // tells the caller that the values still have to be made finite.
    if (direct && (rows.device_buffer || !finite) && format == TextureDesc::PixelFormat::rgba32float &&
        rows.depth == OFX::eBitDepthFloat && is_packed(rows)) {
        // Called for its length check alone; the wrapper is dropped at once.
        if (rows.device_buffer) wrap_device_buffer(queue, rows);
        texture = TextureHolder::Make(queue, desc, rows.data, rows.device_buffer);
        return false;
    }
    // A texture that is kept gets new contents in place, so other holders of the same pointer see
    // the new picture.
    if (!texture || texture->get_desc() != desc) texture = desc.make(queue);
    run_kernel(kernel, texture, in_place(rows) ? wrap_host_rows(queue, rows) : wrap_device_buffer(queue, rows), rows,
               true, {finite, std::nullopt});
    return finite;
}

// The texture layer returns its errors, while this code throws; this joins the two.
void check_copy(const Error& error) {
    if (error) fail(error.code(), error.message());
}

// `window` cut to the picture of `rows`; none when it covers the whole
// picture.
std::optional<RowWindow> part_of(const HostRows& rows, std::optional<RowWindow> window) {
    if (!window) return std::nullopt;
    // The far corner is cut first and the near corner then to it, so a window outside the picture
    // or an inverted one becomes empty and the sizes cannot wrap. In a picture 100 wide, columns
    // 120 to 150 become 100 to 100.
    window->x2 = std::min(window->x2, rows.width);
    window->y2 = std::min(window->y2, rows.height);
    window->x1 = std::min(window->x1, window->x2);
    window->y1 = std::min(window->y1, window->y2);
    // A window over the whole picture counts as none, which keeps the direct copy in download_rows
    // possible.
    if (window->x1 == 0 && window->y1 == 0 && window->x2 == rows.width && window->y2 == rows.height)
        return std::nullopt;
    return window;
}

// Writes `texture` into `rows`, which must have its size: every pixel, or
// those of `window` only.
void download_rows(Function& kernel, const std::shared_ptr<TextureHolder>& texture, const HostRows& rows, bool direct,
                   std::optional<RowWindow> window = std::nullopt) {
    // Tested before the rows: the constructors that take the size from the source describe a null
    // one as 0 x 0, and check_rows would then complain of an image without pixels.
    if (!texture) fail(603, error_message_format("No picture to write into the image"));
    if (!rows.data) fail(603, error_message_format("No image to write the picture into"));
    check_rows(rows);
    if (texture->get_width() != rows.width || texture->get_height() != rows.height || texture->get_depth() != 1)
        fail(603, error_message_format("Image of %zu x %zu pixels does not match the picture of %zu x %zu", rows.width,
                                       rows.height, texture->get_width(), texture->get_height()));
    window = part_of(rows, window);
    // An empty window is not an error: there is nothing to write, and no kernel is run.
    if (window && (window->x1 == window->x2 || window->y1 == window->y2)) return;
    const void* queue = kernel.get_command_queue();
    // A window rules the direct copy out, because get_contents is given no window and would write
    // pixels outside it.
    const bool copy = direct && !window && texture->get_pixel_format() == TextureDesc::PixelFormat::rgba32float &&
                      rows.depth == OFX::eBitDepthFloat && is_packed(rows);
    if (rows.device_buffer) {
        // Wrapped ahead of both branches, so that the buffer's length is checked for the direct
        // copy too.
        std::shared_ptr<MemoryHolder> buffer = wrap_device_buffer(queue, rows);
        if (copy) return check_copy(texture->get_contents(rows.data));
        return run_kernel(kernel, texture, buffer, rows, false, {false, window});
    }
    if (copy) return check_copy(texture->get_contents(rows.data, packed_row_bytes(rows) * rows.height));
    // The host reads the rows next: the kernel's work must be done.
    kernel.set_wait_completed(true);
    run_kernel(kernel, texture, wrap_host_rows(queue, rows), rows, false, {false, window});
}

// A render window (in the image's pixel coordinates) as the rows and
// columns of the image it covers.
std::optional<RowWindow> image_window(const ImageHolder& image, const std::optional<OfxRectI>& window) {
    if (!window) return std::nullopt;
    const OfxRectI bounds = image.get_bounds();
    // The subtraction is done in 64 bits, as the difference of two ints may not fit an int. With
    // bounds starting at -10, a window edge at 20 becomes column 30 and one at -20 becomes 0.
    // Edges beyond the far side are cut later, by part_of.
    const auto offset = [](int value, int origin) {
        return std::size_t(std::max(int64_t(value) - origin, int64_t(0)));
    };
    return RowWindow{offset(window->x1, bounds.x1), offset(window->y1, bounds.y1), offset(window->x2, bounds.x1),
                     offset(window->y2, bounds.y1)};
}

// Concerns the texture only: the host's rows stay 32-bit float, and the kernel converts between
// the two.
TextureDesc::PixelFormat upload_format(bool half_float) {
    return half_float ? TextureDesc::PixelFormat::rgba16float : TextureDesc::PixelFormat::rgba32float;
}

// The depths that give an empty name here are those for which pixel_bytes gives 0, so the two
// switches have to be extended together.
std::string buffer_upload_kernel(OFX::BitDepthEnum depth) {
    switch (depth) {
        case OFX::eBitDepthUByte:
            return it::rgba8b_to_texture_kernel;
        case OFX::eBitDepthFloat:
            return default_upload_kernel;
        default:
            return {};
    }
}

std::string buffer_download_kernel(OFX::BitDepthEnum depth) {
    switch (depth) {
        case OFX::eBitDepthUByte:
            return it::texture_to_rgba8b_kernel;
        case OFX::eBitDepthFloat:
            return default_download_kernel;
        default:
            return {};
    }
}

HostRows checked_image_rows(const ImageHolder& image, bool device_buffer) {
    // An image without pixel data passes, because an empty holder reports no depth or components.
    // What follows depends on the direction: upload() returns without work, and download_rows
    // throws.
    if (image.get_pixel_data() &&
        (image.get_pixel_depth() != OFX::eBitDepthFloat || image.get_pixel_components() != OFX::ePixelComponentRGBA))
        fail(300, error_message_format("Images of depth %s with components %s are not supported",
                                       OFX::mapBitDepthEnumToString(image.get_pixel_depth()),
                                       OFX::mapPixelComponentEnumToString(image.get_pixel_components())));
    return HostRows::of_image(image, device_buffer);
}

}  // namespace

// Uses the same format choice as Rgba2Texture::upload, so a caller can know the description of the
// texture before there is one.
TextureDesc upload_texture_desc(std::size_t width, std::size_t height, bool half_float) {
    return texture_desc(width, height, upload_format(half_float));
}

// A pixel is four floats, 16 bytes, so rows of 1920 pixels get a pitch of 30720.
HostRows HostRows::packed(void* data, std::size_t width, std::size_t height, bool device_buffer) {
    return HostRows{data, width, height, std::ptrdiff_t(width * 16), OFX::eBitDepthFloat, device_buffer};
}

// The row bytes keep the host's sign, negative for rows stored in the other direction. Width and
// height are never negative, as ImageHolder turns inverted bounds into 0.
HostRows HostRows::of_image(const ImageHolder& image, bool device_buffer) {
    return HostRows{image.get_pixel_data(), std::size_t(image.get_width()), std::size_t(image.get_height()),
                    image.get_row_bytes(),  image.get_pixel_depth(),        device_buffer};
}

Rgba2Texture::Rgba2Texture(const void* command_queue, const float* data, std::size_t width, std::size_t height,
                           bool device_buffer, bool half_float, const std::string& kernel_name, bool wait,
                           const std::string& library_path)
    : Rgba2Texture(command_queue, kernel_name, wait, library_path) {
    // Must come before set(), which reads it to choose the texture format and whether the direct
    // copy is allowed.
    half_float_ = half_float;
    set(data, width, height, device_buffer);
}

// Remembers whether the caller named another kernel. upload() then never takes the direct copy,
// which would skip whatever that kernel does to the pixels.
Rgba2Texture::Rgba2Texture(const void* command_queue, const std::string& kernel_name, bool wait,
                           const std::string& library_path)
    : Function(command_queue, kernel_name, wait, library_path), custom_kernel_(kernel_name != default_upload_kernel) {}

Rgba2Texture::~Rgba2Texture() = default;

void Rgba2Texture::set(const float* data, std::size_t width, std::size_t height, bool device_buffer) {
    // HostRows serves both directions and so holds a pointer to non-const data; here the rows are
    // only the source of the transfer.
    upload(HostRows::packed(const_cast<float*>(data), width, height, device_buffer));
}

void Rgba2Texture::upload(const HostRows& rows) {
    // Null data leaves the texture of an earlier upload in place.
    if (!rows.data) return;
    // Starts empty, so each upload makes a new texture and an earlier one that others hold keeps
    // its contents. If the upload throws, texture_ is still the earlier one.
    std::shared_ptr<TextureHolder> texture;
    const bool made_finite =
        upload_rows(*this, rows, upload_format(half_float_), !half_float_ && !custom_kernel_, finite_, texture);
    texture_ = std::move(texture);
    // Needed after the direct copy of a device buffer, which takes the values over as they are.
    if (finite_ && !made_finite) FiniteSource(get_command_queue()).apply(texture_);
}

Image2Texture::Image2Texture(const void* command_queue, const ImageHolder& source, bool device_buffer, bool half_float,
                             const std::string& kernel_name, bool wait, const std::string& library_path, bool finite)
    : Rgba2Texture(command_queue, kernel_name, wait, library_path) {
    // Both settings are stored before set() runs the upload, which depends on them. That is why
    // the base constructor used here is the one that takes no data.
    half_float_ = half_float;
    finite_ = finite;
    set(source, device_buffer);
}

Image2Texture::~Image2Texture() = default;

void Image2Texture::set(const ImageHolder& source, bool device_buffer) {
    upload(checked_image_rows(source, device_buffer));
}

RgbaFromTexture::RgbaFromTexture(const void* command_queue, float* destination,
                                 const std::shared_ptr<TextureHolder>& source, bool device_buffer, bool half_float,
                                 const std::string& kernel_name, bool wait, const std::string& library_path)
    : RgbaFromTexture(command_queue,
                      HostRows::packed(destination, source ? source->get_width() : 0, source ? source->get_height() : 0,
                                       device_buffer),
                      source, half_float, kernel_name, wait, library_path) {}

// The transfer is started by the constructor itself. The direct copy is allowed only with the
// default kernel and without half float; otherwise the named kernel runs.
RgbaFromTexture::RgbaFromTexture(const void* command_queue, const HostRows& destination,
                                 const std::shared_ptr<TextureHolder>& source, bool half_float,
                                 const std::string& kernel_name, bool wait, const std::string& library_path,
                                 std::optional<RowWindow> window)
    : Function(command_queue, kernel_name, wait, library_path) {
    download_rows(*this, source, destination, !half_float && kernel_name == default_download_kernel, window);
}

RgbaFromTexture::~RgbaFromTexture() = default;

// Takes float RGBA images only. The window comes in the image's pixel coordinates, whose origin
// may differ from 0, and is passed on as rows and columns counted from the image's first pixel.
ImageFromTexture::ImageFromTexture(const void* command_queue, const ImageHolder& destination,
                                   const std::shared_ptr<TextureHolder>& source, bool device_buffer, bool half_float,
                                   const std::string& kernel_name, bool wait, const std::string& library_path,
                                   std::optional<OfxRectI> window)
    : RgbaFromTexture(command_queue, checked_image_rows(destination, device_buffer), source, half_float, kernel_name,
                      wait, library_path, image_window(destination, window)) {}

ImageFromTexture::~ImageFromTexture() = default;

// The depth chooses the kernel once, so it is kept for later set() calls, which can change the
// size and the pitch but not the depth.
Buffer2Texture::Buffer2Texture(const void* command_queue, const void* data, std::size_t width, std::size_t height,
                               std::size_t bytes_per_row, OFX::BitDepthEnum depth, bool device_buffer, bool wait,
                               const std::string& library_path)
    : Function(command_queue, buffer_upload_kernel(depth), wait, library_path), depth_(depth) {
    set(data, width, height, bytes_per_row, device_buffer);
}

Buffer2Texture::~Buffer2Texture() = default;

void Buffer2Texture::set(const void* data, std::size_t width, std::size_t height, std::size_t bytes_per_row,
                         bool device_buffer) {
    if (!data) return;
    const HostRows rows{const_cast<void*>(data), width, height, std::ptrdiff_t(bytes_per_row), depth_, device_buffer};
    // The kernel runs even for packed float rows, and texture_ is handed in, so pictures of one
    // size in succession reuse a single texture.
    upload_rows(*this, rows, TextureDesc::PixelFormat::rgba32float, false, false, texture_);
}

BufferFromTexture::BufferFromTexture(const void* command_queue, std::size_t bytes_per_row, OFX::BitDepthEnum depth,
                                     void* destination, const std::shared_ptr<TextureHolder>& source,
                                     bool device_buffer, bool wait, const std::string& library_path)
    : Function(command_queue, buffer_download_kernel(depth), wait, library_path) {
    const HostRows rows{destination,
                        source ? source->get_width() : 0,
                        source ? source->get_height() : 0,
                        std::ptrdiff_t(bytes_per_row),
                        depth,
                        device_buffer};
    // The direct copy is allowed but taken only for packed float rows and an rgba32float texture;
    // 8-bit rows go through the kernel.
    download_rows(*this, source, rows, true);
}

BufferFromTexture::~BufferFromTexture() = default;

}  // namespace velotone
