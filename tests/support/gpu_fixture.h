#pragma once

// Helpers for tests that run kernels: a queue borrowed from the device
// cache, small float images, upload and read-back, and comparison against
// reference loops. Link velotone_gpu and velotone_kernel_library_path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gpu/device/pipeline.h"
#include "gpu/device_cache.h"
#include "gpu/texture_holder.h"
#include "support/half_float.h"

namespace velotone::testing {

// The kernel library built in this tree.
inline std::string kernel_library() { return VELOTONE_KERNEL_LIBRARY; }

// A command queue lent by the device cache for the object's life. It also
// makes the built kernel library the default one, so code that passes an
// empty library path (the bundle's library) finds the kernels outside a
// bundle.
class GpuQueue {
public:
    GpuQueue() {
        device::set_default_library_path(kernel_library());
        queue_ = cache().get_default_command_queue();
        if (!queue_) throw std::runtime_error("no command queue available");
    }
    ~GpuQueue() { cache().return_command_queue(queue_); }
    GpuQueue(const GpuQueue&) = delete;
    GpuQueue& operator=(const GpuQueue&) = delete;

    const void* get() const { return queue_; }
    operator const void*() const { return queue_; }

private:
    static gpu_device_cache& cache() {
        static gpu_device_cache instance;
        return instance;
    }
    const void* queue_ = nullptr;
};

// An RGBA float picture, rows top to bottom.
struct Image {
    std::size_t width = 0;
    std::size_t height = 0;
    std::vector<float> pixels;

    Image() = default;
    Image(std::size_t w, std::size_t h, float fill = 0.0f) : width(w), height(h), pixels(w * h * 4, fill) {}
    // Every value from f(x, y, channel).
    static Image from(std::size_t w, std::size_t h, const std::function<float(std::size_t, std::size_t, int)>& f) {
        Image image(w, h);
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c) image.at(x, y, c) = f(x, y, c);
        return image;
    }
    // A varied test picture whose pixels all differ.
    static Image pattern(std::size_t w, std::size_t h) {
        return from(w, h, [](std::size_t x, std::size_t y, int c) {
            return float(x) * 0.01f + float(y) * 0.13f + float(c) * 0.3f + float((x * 7 + y * 3 + c) % 5) * 0.05f;
        });
    }

    float& at(std::size_t x, std::size_t y, int c) { return pixels[(y * width + x) * 4 + c]; }
    float at(std::size_t x, std::size_t y, int c) const { return pixels[(y * width + x) * 4 + c]; }
};

inline TextureDesc image_desc(std::size_t width, std::size_t height,
                              TextureDesc::PixelFormat format = TextureDesc::PixelFormat::rgba32float,
                              uint32_t mem_flags = 1) {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.pixel_format = format;
    desc.type = height == 1 ? TextureDesc::Type::i1D : TextureDesc::Type::i2D;
    desc.mem_flags = mem_flags;
    return desc;
}

// The 8-bit value of v: round(clamp(v, 0, 1) * 255).
inline uint8_t to_byte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A texture holding the image, as 32-bit or (rounded) 16-bit floats or as
// 8-bit values.
inline std::shared_ptr<TextureHolder> upload(const void* queue, const Image& image,
                                             TextureDesc::PixelFormat format = TextureDesc::PixelFormat::rgba32float) {
    const TextureDesc desc = image_desc(image.width, image.height, format);
    if (format == TextureDesc::PixelFormat::rgba16float) {
        std::vector<uint16_t> halves(image.pixels.size());
        kernels::float_to_half_row(image.pixels.data(), halves.data(), halves.size());
        return TextureHolder::Make(queue, desc, halves.data());
    }
    if (format == TextureDesc::PixelFormat::rgba8uint) {
        std::vector<uint8_t> bytes(image.pixels.size());
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = to_byte(image.pixels[i]);
        return TextureHolder::Make(queue, desc, bytes.data());
    }
    return TextureHolder::Make(queue, desc, image.pixels.data());
}

// The values a texture of the format made by upload() holds for the image
// (8-bit values read as byte / 255).
inline Image as_stored(Image image, TextureDesc::PixelFormat format) {
    if (format == TextureDesc::PixelFormat::rgba16float) {
        std::vector<uint16_t> halves(image.pixels.size());
        kernels::float_to_half_row(image.pixels.data(), halves.data(), halves.size());
        kernels::half_to_float_row(halves.data(), image.pixels.data(), halves.size());
    } else if (format == TextureDesc::PixelFormat::rgba8uint) {
        for (float& v : image.pixels) v = float(to_byte(v)) / 255.0f;
    }
    return image;
}

// An empty (zero) texture of the size.
inline std::shared_ptr<TextureHolder> blank(const void* queue, std::size_t width, std::size_t height,
                                            TextureDesc::PixelFormat format = TextureDesc::PixelFormat::rgba32float) {
    return TextureHolder::Make(queue, image_desc(width, height, format));
}

// The texture's pixels as floats (2D, rgba32float or rgba16float).
inline Image download(const std::shared_ptr<TextureHolder>& texture) {
    Image image(texture->get_width(), texture->get_height());
    if (texture->get_pixel_format() == TextureDesc::PixelFormat::rgba16float) {
        std::vector<uint16_t> halves(texture->get_length() / 2);
        if (texture->get_contents(halves.data(), texture->get_length())) throw std::runtime_error("read-back failed");
        kernels::half_to_float_row(halves.data(), image.pixels.data(), halves.size());
    } else if (texture->get_contents(image.pixels.data(), texture->get_length())) {
        throw std::runtime_error("read-back failed");
    }
    return image;
}

// Passes when both images have the same size and every value is within
// `tolerance`; otherwise names the first differing value.
inline ::testing::AssertionResult images_near(const Image& expected, const Image& actual, float tolerance) {
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << "x" << actual.height << ", expected "
                                             << expected.width << "x" << expected.height;
    for (std::size_t y = 0; y < expected.height; ++y)
        for (std::size_t x = 0; x < expected.width; ++x)
            for (int c = 0; c < 4; ++c) {
                const float e = expected.at(x, y, c), a = actual.at(x, y, c);
                if (!(std::fabs(e - a) <= tolerance) && !(std::isnan(e) && std::isnan(a)))
                    return ::testing::AssertionFailure()
                           << "at (" << x << ", " << y << ") channel " << c << ": " << a << ", expected " << e;
            }
    return ::testing::AssertionSuccess();
}

}  // namespace velotone::testing
