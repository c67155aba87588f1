/*
 * Turns encoded images, raw pixel arrays and byte streams into a GPU texture held by the impl.
 * Encoded images pass through convert_image, which checks the header, decodes, rescales and
 * reorders to four channels, while raw pixels are handed on without conversion. Both paths end in
 * create_texture, which replaces the held texture only on success. decode_image shares the
 * conversion but returns the bytes and makes no texture. The load methods report refusals as Error
 * values, and the stream operator turns them into an exception. The view port constructor at the
 * end limits a rectangle to the unit square.
 */
#include "gpu/texture_input.h"

#include <iterator>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <string>

#include "gpu/device/context.h"
#include "gpu/image_header.h"
#include "gpu/texture_holder.h"

namespace velotone {

namespace {

// The image is meaningful only when error is unset; the failure paths leave it empty.
struct Converted {
    Error error;
    cv::Mat image;
};

// The factor that takes a source depth to the target's range, in powers of two rather than by the
// largest value. An 8-bit 255 becomes 255 / 256 = 0.99609375 as a float, not 1.0, and 255 * 256 =
// 65280 in 16 bits. Where a product passes the integer range, such as a float 1.0 * 256 for 8
// bits, convertTo saturates it to 255.
double depth_scale(int depth, TextureDesc::PixelFormat format) {
    const bool to_8 = format == TextureDesc::PixelFormat::rgba8uint;
    const bool to_16 = format == TextureDesc::PixelFormat::rgba16uint;
    switch (depth) {
        case CV_8U:
        case CV_8S:
            return to_8 ? 1.0 : to_16 ? 256.0 : 1.0 / 256.0;
        case CV_16U:
            return to_8 ? 1.0 / 256.0 : to_16 ? 1.0 : 1.0 / 65536.0;
        case CV_32S:
            // 32-bit integers are scaled as if full range were 2^24: 16777216 maps to 1.0 as a
            // float.
            return to_8 ? 1.0 / 65536.0 : to_16 ? 1.0 / 256.0 : 1.0 / 16777216.0;
        default:
            return to_8 ? 256.0 : to_16 ? 65536.0 : 1.0;  // 32-bit, 64-bit and 16-bit floats
    }
}

int target_type(TextureDesc::PixelFormat format) {
    switch (format) {
        case TextureDesc::PixelFormat::rgba8uint:
            return CV_8UC4;
        case TextureDesc::PixelFormat::rgba16uint:
            return CV_16UC4;
        case TextureDesc::PixelFormat::rgba16float:
            return CV_16FC4;
        case TextureDesc::PixelFormat::rgba32uint:
            // Signed elements stand in for the unsigned format; the size matches the 4 bytes that
            // bytes_per_channel counts.
            return CV_32SC4;
        case TextureDesc::PixelFormat::rgba32float:
            return CV_32FC4;
    }
    // Reached only by a value outside the enumeration, which is then treated as rgba32float.
    return CV_32FC4;
}

// The largest value of an integer depth (1 for floats): the alpha that an
// image without alpha gets, before scaling.
double opaque_value(int depth) {
    switch (depth) {
        case CV_8U:
            return 255.0;
        case CV_8S:
            return 127.0;
        case CV_16U:
            return 65535.0;
        case CV_32S:
            return 2147483647.0;
        default:
            return 1.0;
    }
}

// The formats the system's images come in: PNG, TIFF and JPEG. No other
// decoder of the image library is given the bytes (see ImageFormat).
bool known_image_format(ImageFormat format) {
    return format == ImageFormat::png || format == ImageFormat::tiff || format == ImageFormat::jpeg;
}

// The largest width and height of a picture the queue's device takes (the
// device's limit when there is no queue).
std::size_t largest_extent(const void* command_queue) {
    return device::Context(command_queue).get_texture_size_limit(TextureDesc::Type::i2D).width;
}

std::string size_text(uint64_t width, uint64_t height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// Why the picture's header refuses it, or nothing: the header must read,
// in one of the known formats, and declare a size the device takes, so
// that no picture is decoded before its size is known.
std::optional<Error> refused_header(const std::vector<uint8_t>& bytes, std::size_t largest_extent,
                                    ImageHeader& header) {
    // The format is settled first, so read_image_header is called only on bytes recognised as PNG,
    // TIFF or JPEG.
    if (!known_image_format(image_format_of(bytes))) return Error(400, "The image data could not be decoded");
    const auto declared = read_image_header(bytes);
    if (!declared) return Error(400, "The image data could not be decoded: " + declared.error().message());
    // Handed back to convert_image, which later holds the decoded size against it.
    header = *declared;
    if (header.width == 0 || header.height == 0 || header.width > largest_extent || header.height > largest_extent)
        return Error(400, "The image of " + size_text(header.width, header.height) +
                              " pixels is not one the device takes (" + size_text(1, 1) + " to " +
                              size_text(largest_extent, largest_extent) + ")");
    return std::nullopt;
}

// Decodes and brings the image to four channels of the target element type:
// depth first (the colour conversion does not take every depth), then the
// channel order, then an opaque alpha for images that had none (the image
// library gives grey and alpha of a PNG as four channels).
Converted convert_image(const std::vector<uint8_t>& bytes, TextureDesc::PixelFormat format,
                        std::size_t largest_extent) {
#if defined(__SANITIZE_THREAD__)
    // The image library hands large conversions to its thread pool, whose
    // synchronisation ThreadSanitizer cannot see (it is not instrumented):
    // sanitizer builds convert on the calling thread.
    static const bool sequential = (cv::setNumThreads(0), true);
    (void)sequential;
#endif
    ImageHeader header;
    if (auto refused = refused_header(bytes, largest_extent, header)) return {std::move(*refused), {}};
    // IMREAD_UNCHANGED keeps the file's own depth and channel count, which the scaling below
    // relies on. It also ignores the EXIF orientation, so columns and rows can be compared with
    // the header as they are.
    cv::Mat image = cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
    if (image.empty()) return {Error(400, "The image data could not be decoded"), {}};
    if (uint64_t(image.cols) != header.width || uint64_t(image.rows) != header.height)
        return {Error(400, "The image decodes to " + size_text(uint64_t(image.cols), uint64_t(image.rows)) +
                               " pixels where its header declares " + size_text(header.width, header.height)),
                {}};
    try {
        const int depth = image.depth(), channels = image.channels();
        // depth_scale has no case for signed 16-bit data and would scale it as if it were floating
        // point, so it is turned away here.
        if (depth == CV_16S) return {Error(300, error_message_format("Image pixel depth is not supported")), {}};
        // Leaves 1, 3 or 4 channels, the three cases the choice of conversion code below can tell
        // apart.
        if (channels == 2 || channels > 4)
            return {Error(300, error_message_format("Image channels depth is not supported")), {}};
        const double scale = depth_scale(depth, format);
        const int element = CV_MAT_DEPTH(target_type(format));
        // The colour conversion works on 8-bit, 16-bit and 32-bit float data.
        const int working = element == CV_16F || element == CV_32S ? CV_32F : element;
        cv::Mat scaled;
        image.convertTo(scaled, CV_MAKETYPE(working, channels), scale);
        cv::Mat rgba;
        // The decoder delivers colours in blue, green, red order, so the conversion also swaps red
        // and blue.
        const int code = channels == 1 ? cv::COLOR_GRAY2RGBA : channels == 3 ? cv::COLOR_BGR2RGBA : cv::COLOR_BGRA2RGBA;
        cv::cvtColor(scaled, rgba, code);
        if (channels != 4) {
            std::vector<cv::Mat> planes;
            cv::split(rgba, planes);
            // cvtColor fills a new alpha with the working type's maximum, 1.0 for floats. This
            // replaces it with a value scaled like the colours, so an 8-bit picture gets 255 / 256
            // in alpha, the same as its white.
            planes[3].setTo(cv::Scalar(opaque_value(depth) * scale));
            cv::merge(planes, rgba);
        }
        if (working != element) rgba.convertTo(rgba, target_type(format));
        return {Error(), rgba};
    } catch (const std::exception& e) {
        return {Error(400, e.what()), {}};
    }
}

// Depth decides before height, so a volume of height 1 is still 3D. With depth 1, 256 x 1 is 1D
// and 256 x 2 is 2D.
TextureDesc::Type type_of(std::size_t height, std::size_t depth) {
    if (depth >= 2) return TextureDesc::Type::i3D;
    return height == 1 ? TextureDesc::Type::i1D : TextureDesc::Type::i2D;
}

// Four channels for every format, so rgba16float takes 8 bytes a pixel and rgba32float 16.
std::size_t pixel_bytes(TextureDesc::PixelFormat format) { return 4 * bytes_per_channel(format); }

}  // namespace

// Takes no length, so the caller must make sure that `pixels` holds width * height * depth pixels
// in the impl's pixel format.
Error impl::TextureInput::create_texture(const void* pixels, std::size_t width, std::size_t height, std::size_t depth) {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depth = depth;
    desc.channels = 4;
    desc.pixel_format = pixel_format;
    desc.type = type_of(height, depth);
    desc.mem_flags = 1;
    try {
        auto made = TextureHolder::Make(get_command_queue(), desc, pixels);
        if (!made) return Error(300, error_message_format("Texture could not be created from the image"));
        // Assigned only once the new texture exists; after a failure the one loaded before is
        // still there.
        texture = made;
        return Error();
    } catch (const std::exception& e) {
        return Error(400, e.what());
    }
}

TextureInput::TextureInput(const void* command_queue, TextureDesc::PixelFormat pixel_format)
    : impl_(std::make_shared<impl::TextureInput>(command_queue, pixel_format)) {}

// Both accessors return a reference to the impl's own pointer, so a later load shows through it.
// Copy the shared_ptr to keep hold of the present texture.
const std::shared_ptr<TextureHolder>& TextureInput::get_texture() const { return impl_->texture; }
std::shared_ptr<TextureHolder>& TextureInput::get_texture() { return impl_->texture; }

Error TextureInput::load_from_image(const std::vector<uint8_t>& bytes) {
    try {
        Converted converted = convert_image(bytes, impl_->pixel_format, largest_extent(impl_->get_command_queue()));
        if (converted.error) return converted.error;
        // The conversion has just allocated this image, so its rows lie without gaps and can go on
        // as one plain block. `converted` must stay alive until the call returns.
        return impl_->create_texture(converted.image.data, std::size_t(converted.image.cols),
                                     std::size_t(converted.image.rows), 1);
    } catch (const std::exception& e) {
        // Catches what is thrown outside convert_image's own try block, for instance by the device
        // query or the decoder.
        return Error(400, e.what());
    }
}

Error TextureInput::decode_image(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& pixels, std::size_t& width,
                                 std::size_t& height, std::size_t& channels) {
    return decode_image(bytes, impl_->pixel_format, pixels, width, height, channels);
}

Error TextureInput::decode_image(const std::vector<uint8_t>& bytes, TextureDesc::PixelFormat pixel_format,
                                 std::vector<uint8_t>& pixels, std::size_t& width, std::size_t& height,
                                 std::size_t& channels) {
    // Cleared first so that a refused image leaves zero sizes; `pixels` keeps its old content in
    // that case.
    width = height = channels = 0;
    // No queue takes part here, so the size limit is the device's own, even when called through
    // the overload above.
    Converted converted = convert_image(bytes, pixel_format, largest_extent(nullptr));
    if (converted.error) return converted.error;
    const cv::Mat& image = converted.image;
    const auto* data = image.ptr<uint8_t>();
    // Pixels times bytes per pixel: 100 x 50 in rgba8uint gives 5000 * 4 = 20000 bytes.
    pixels.assign(data, data + image.total() * image.elemSize());
    width = std::size_t(image.cols);
    height = std::size_t(image.rows);
    channels = 4;
    return Error();
}

Error TextureInput::load_from_image(const void* bytes, std::size_t length) {
    // Null with a zero length passes this test and becomes an empty vector, which is left to the
    // header check.
    if (!bytes && length) return Error(400, "No image data");
    const auto* begin = static_cast<const uint8_t*>(bytes);
    return load_from_image(std::vector<uint8_t>(begin, begin + length));
}

Error TextureInput::load_from_native_image(const void* image) {
    if (!image) return Error(400, "Input image is NULL");
    return Error(400, "Native images are not supported on this platform");
}

Error TextureInput::load_from_data(const std::vector<float>& pixels, std::size_t width, std::size_t height,
                                   std::size_t depth) {
    // Compared in bytes because the floats are handed over as raw memory, whatever the pixel
    // format. A 2 x 2 x 1 texture needs 64 bytes (16 floats) in rgba32float but 32 bytes (8
    // floats) in rgba16float, which must then hold packed half floats. Longer data is accepted and
    // its tail ignored.
    if (pixels.size() * sizeof(float) < width * height * depth * pixel_bytes(impl_->pixel_format))
        return Error(300, error_message_format("Pixel data is shorter than the texture"));
    return impl_->create_texture(pixels.data(), width, height, depth);
}

Error TextureInput::load_from_data(const std::vector<float>& pixels, std::size_t width, std::size_t height) {
    return load_from_data(pixels, width, height, 1);
}

Error TextureInput::load_from_data(const std::vector<uint8_t>& pixels, std::size_t width, std::size_t height) {
    if (pixels.size() < width * height * pixel_bytes(impl_->pixel_format))
        return Error(300, error_message_format("Pixel data is shorter than the texture"));
    return impl_->create_texture(pixels.data(), width, height, 1);
}

// A lone length gives no width or height, so the arguments are ignored, Error 300 is returned and
// the held texture stays.
Error TextureInput::load_from_data(const std::vector<float>&, std::size_t) { return Error(300, ""); }

// A bare pointer carries no size to compare with, unlike the vector overloads, so the caller
// answers for its length.
Error TextureInput::load_from_data(const void* pixels, std::size_t width, std::size_t height, std::size_t depth) {
    return impl_->create_texture(pixels, width, height, depth);
}

Error TextureInput::load_from_data(const void* pixels, std::size_t width, std::size_t height) {
    return load_from_data(pixels, width, height, 1);
}

Error TextureInput::load_from_data(const void*, std::size_t) { return Error(300, ""); }

std::istream& operator>>(std::istream& stream, TextureInput& input) {
    if (!input.get_impl()) return stream;
    // Reads the stream buffer directly from the current position to the end. Formatted extraction
    // with >> would skip whitespace bytes and corrupt binary image data.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    const Error error = input.load_from_image(bytes);
    // Thrown whatever the stream's exception mask says. The stream's bytes are already used up by
    // then, so a retry has to seek back first.
    if (error) throw std::ios_base::failure(error.message(), std::io_errc::stream);
    return stream;
}

ViewPortHolder::ViewPortHolder(Pair origin_, Pair size_, double extra_a, double extra_b)
    : origin{std::clamp(origin_.x, 0.0f, 1.0f), std::clamp(origin_.y, 0.0f, 1.0f)},
      size(size_),
      extra_a(extra_a),
      extra_b(extra_b) {
    // Uses the origin after clamping. An origin of 0.75 with a size of 0.5 would end at 1.25, so
    // the size is cut to 0.25 and the far edge lands on 1.
    if (origin.x + size.x > 1.0f) size.x = 1.0f - origin.x;
    if (origin.y + size.y > 1.0f) size.y = 1.0f - origin.y;
}

}  // namespace velotone
