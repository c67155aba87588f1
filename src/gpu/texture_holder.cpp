/*
 * Creates GPU textures and derives cropped, mirrored or turned copies of them. Both Make overloads
 * build a device::TextureHolder inside translate_failures, so callers have one exception type to
 * catch. Crop, Flip and Rotate90 each work out the destination's description on the host, then
 * hand a kernel name and its extra arguments to run_texture_kernel, which allocates the
 * destination through Make. The source is only bound as the kernel's input, and the result lives
 * on the source's queue.
 */
#include "gpu/texture_holder.h"

#include <cmath>
#include <stdexcept>

#include "base/log.h"
#include "gpu/device/texture_holder.h"
#include "gpu/function.h"
#include "gpu/texture_holder_arguments.h"

namespace velotone {

namespace {

namespace th = args::texture_holder;

// Runs `make` and turns every failure into texture::memory_exception.
template <typename F>
std::shared_ptr<TextureHolder> translate_failures(F&& make) {
    try {
        return make();
    } catch (const texture::memory_exception& e) {
        log("TextureHolder::Make: memory error: %s", e.what());
        // memory_exception derives from std::exception, not std::runtime_error, so without its own
        // handler it would land in the catch-all below and lose its message.
        throw texture::memory_exception(e.message);
    } catch (const std::runtime_error& e) {
        log("TextureHolder::Make: %s", e.what());
        throw texture::memory_exception(e.what());
    } catch (...) {
        log("TextureHolder::Make: unknown error");
        // Whatever is neither of the two types above, std::bad_alloc for instance, ends here with
        // a fixed message, since the catch-all has no exception object to read.
        throw texture::memory_exception("Texture GPU memory allocation error");
    }
}

// A texture of `desc` on the source's queue, filled by one run of a
// whole-texture kernel whose extra arguments `bind` sets.
std::shared_ptr<TextureHolder> run_texture_kernel(const std::shared_ptr<TextureHolder>& source, const TextureDesc& desc,
                                                  const std::string& kernel_name,
                                                  const std::function<void(CommandEncoder&)>& bind) {
    // Allocated before the kernel is set up, so a size the device refuses leaves as
    // memory_exception and nothing is run.
    auto destination = TextureHolder::Make(source->get_command_queue(), desc);
    const Function function(source->get_command_queue(), kernel_name, false, "");
    function.execute([&](CommandEncoder& encoder) {
        encoder.set(source, th::source);
        encoder.set(destination, th::destination);
        bind(encoder);
        // The run covers the destination's size, not the source's, because the two differ after a
        // crop or a quarter turn.
        return CommandEncoder::Size{desc.width, desc.height, desc.depth};
    });
    return destination;
}

}  // namespace

std::shared_ptr<TextureHolder> TextureHolder::Make(const void* command_queue, const TextureDesc& desc, const void* data,
                                                   bool from_device_buffer) {
    return translate_failures(
        [&] { return std::make_shared<device::TextureHolder>(command_queue, desc, data, from_device_buffer); });
}

std::shared_ptr<TextureHolder> TextureHolder::Make(const void* command_queue, const void* native_texture) {
    return translate_failures([&] { return std::make_shared<device::TextureHolder>(command_queue, native_texture); });
}

std::shared_ptr<TextureHolder> TextureDesc::make(const void* command_queue, const void* data) const {
    return TextureHolder::Make(command_queue, *this, data, false);
}

std::shared_ptr<TextureHolder> TextureHolder::Crop(const std::shared_ptr<TextureHolder>& source, float left,
                                                   float right, float top, float bottom,
                                                   TextureDesc::PixelFormat pixel_format) {
    const float w = float(source->get_width()), h = float(source->get_height());
    // All four arguments are fractions to cut away, so right and bottom are measured inwards from
    // the far edges and are not coordinates. With a width of 100, left 0.25 and right 0.5 give x0
    // = 25 and x1 = 50, which leaves 25 columns starting at source column 25.
    const int32_t x0 = int32_t(std::floor(left * w)), x1 = int32_t(std::floor(right * w));
    const int32_t y0 = int32_t(std::floor(top * h)), y1 = int32_t(std::floor(bottom * h));
    TextureDesc desc = source->get_desc();
    desc.pixel_format = pixel_format;
    // Cuts that add up to more than the picture leave a "negative" size,
    // which fails the size limit as an enormous one.
    desc.width = source->get_width() - std::size_t(int64_t(x0) + x1);
    desc.height = source->get_height() - std::size_t(int64_t(y0) + y1);
    // Reached when the cuts take exactly the whole side, such as 0.5 and 0.5 of 100. Callers must
    // test the result for null before using it.
    if (desc.width == 0 || desc.height == 0) return nullptr;
    return run_texture_kernel(source, desc, th::crop::kernel, [&](CommandEncoder& encoder) {
        encoder.set(x0, th::crop::x0);
        encoder.set(y0, th::crop::y0);
    });
}

std::shared_ptr<TextureHolder> TextureHolder::Crop(const std::shared_ptr<TextureHolder>& source, float left,
                                                   float right, float top, float bottom) {
    return Crop(source, left, right, top, bottom, source->get_pixel_format());
}

std::shared_ptr<TextureHolder> TextureHolder::Flip(const std::shared_ptr<TextureHolder>& source, FlipMode mode,
                                                   TextureDesc::PixelFormat pixel_format) {
    TextureDesc desc = source->get_desc();
    desc.pixel_format = pixel_format;
    const uint32_t bits = static_cast<uint32_t>(mode);
    return run_texture_kernel(source, desc, th::flip::kernel, [&](CommandEncoder& encoder) {
        // The mode is a bit set, so `both` (3) sets the two flags and `none` (0) gives a plain
        // copy, still converted to pixel_format.
        encoder.set(bool(bits & 1), th::flip::horizontal);
        encoder.set(bool(bits & 2), th::flip::vertical);
    });
}

std::shared_ptr<TextureHolder> TextureHolder::Flip(const std::shared_ptr<TextureHolder>& source, FlipMode mode) {
    return Flip(source, mode, source->get_pixel_format());
}

std::shared_ptr<TextureHolder> TextureHolder::Rotate90(const std::shared_ptr<TextureHolder>& source, Rotate90Mode mode,
                                                       TextureDesc::PixelFormat pixel_format) {
    TextureDesc desc = source->get_desc();
    desc.pixel_format = pixel_format;
    // A 640 x 480 source needs a 480 x 640 destination for every mode but none. The test matches
    // the kernel's rule that unknown non-zero modes turn clockwise.
    if (mode != Rotate90Mode::none) std::swap(desc.width, desc.height);
    return run_texture_kernel(source, desc, th::rotate90::kernel, [&](CommandEncoder& encoder) {
        encoder.set(static_cast<int32_t>(mode), th::rotate90::mode);
    });
}

std::shared_ptr<TextureHolder> TextureHolder::Rotate90(const std::shared_ptr<TextureHolder>& source,
                                                       Rotate90Mode mode) {
    return Rotate90(source, mode, source->get_pixel_format());
}

}  // namespace velotone
