#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gpu/kernel.h"
#include "states/math.h"

namespace velotone {

namespace overlay {
class image_cache;
}

// Places an image over the picture with "kernel_overlay_image": the image is
// fitted into the destination (aspect kept) by a resample and placed at the
// destination's left edge, centred from top to bottom, so that a legend
// drawn at its picture's left edge keeps to the frame's left edge whatever
// the frame's shape; the fitted copy is composed over the source with its
// straight alpha. An image
// of an overlay::image_cache is the drawn part of its picture: the picture
// is fitted, and only the window of the fit that the part reaches is made
// and composed.
class OverlayKernel : public Kernel {
public:
    struct Options {
        float opacity = 1.0f;
        bool variant_999 = false;
        bool variant_1000 = false;
    };

    // resample_mode picks the ResampleKernel that fits the image: 0 bilinear,
    // 1 bicubic, 2 smooth bicubic, 3 box average.
    OverlayKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                  const std::shared_ptr<TextureHolder>& destination, const std::shared_ptr<TextureHolder>& image,
                  const Options& options, int32_t resample_mode, bool wait_until_completed = false,
                  const std::string& library_path = "");
    OverlayKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& image, const Options& options,
                  int32_t resample_mode, bool wait_until_completed = false, const std::string& library_path = "");
    OverlayKernel(const void* command_queue, const Options& options, int32_t resample_mode,
                  bool wait_until_completed = false, const std::string& library_path = "");
    ~OverlayKernel() override;

    // Replaces the image and fits it to the destination.
    void set_image(const std::shared_ptr<TextureHolder>& image);
    // The same for a picture of `cache`, whose fits it keeps and shares.
    void set_image(const std::shared_ptr<TextureHolder>& image, overlay::image_cache& cache);
    void set_options(const Options& options) { options_ = options; }
    void set_resample_mode(int32_t mode) { resample_mode_ = mode; }
    // Replaces the destination and fits the image to it.
    void set_destination(const std::shared_ptr<TextureHolder>& destination) override;
    // Binds the fitted image and its placement; nothing while unfitted.
    void setup(CommandEncoder& encoder) override;

    const std::shared_ptr<TextureHolder>& get_image() const { return image_; }
    // The fitted image, or for an image of a cache the window of the fitted
    // picture that is not transparent.
    const std::shared_ptr<TextureHolder>& get_fitted_image() const { return fitted_image_; }
    const Options& get_options() const { return options_; }
    // Where the fitted picture sits in the destination, in pixels.
    const math::float2& get_offset() const { return offset_; }
    // Where the fitted image sits in the fitted picture: (0, 0) but for the
    // window of a cache's picture.
    const math::float2& get_fitted_origin() const { return fitted_origin_; }

private:
    // Scales the picture by s = min(dw / iw, dh / ih) and places it at
    // (0, (dh - fitted height) / 2). Without
    // a destination or an image nothing changes; a destination under two
    // pixels a side (or a fit to no pixels) leaves the kernel unfitted, so
    // the overlay is skipped.
    void fit_image();

    std::shared_ptr<TextureHolder> image_;
    std::shared_ptr<TextureHolder> fitted_image_;
    // The cache the image came from, when it did.
    overlay::image_cache* image_cache_ = nullptr;
    int32_t resample_mode_;
    Options options_;
    math::float2 offset_;
    math::float2 fitted_origin_;
};

}  // namespace velotone
