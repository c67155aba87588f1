/*
 * Fits an image to the destination ahead of drawing, then hands the fitted copy and its position
 * to the overlay kernel. Constructors, set_image and set_destination all end in fit_image, which
 * takes one of two paths: a picture placed by a cache gets a shared window from that cache, any
 * other texture is resampled here into a new one. setup binds whatever the last fit left behind. A
 * changed resample mode is read only by fit_image, so it shows from the next fit on, while changed
 * options reach the next setup directly.
 */
#include "overlay/overlay_kernel.h"

#include <cmath>
#include <optional>

#include "gpu/kernels/resample_kernel.h"
#include "gpu/texture_holder.h"
#include "overlay/overlay_arguments.h"
#include "overlay/overlay_images.h"

namespace velotone {

OverlayKernel::OverlayKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                             const std::shared_ptr<TextureHolder>& destination,
                             const std::shared_ptr<TextureHolder>& image, const Options& options, int32_t resample_mode,
                             bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, args::overlay::kernel, source, destination, wait_until_completed, library_path),
      image_(image),
      resample_mode_(resample_mode),
      options_(options),
      offset_{0.0f, 0.0f},
      fitted_origin_{0.0f, 0.0f} {
    // image_cache_ is still null here, so an image given at construction is fitted as a whole
    // picture; a cached part has to come through set_image with its cache.
    fit_image();
}

OverlayKernel::OverlayKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& image,
                             const Options& options, int32_t resample_mode, bool wait_until_completed,
                             const std::string& library_path)
    : OverlayKernel(command_queue, nullptr, nullptr, image, options, resample_mode, wait_until_completed,
                    library_path) {}

OverlayKernel::OverlayKernel(const void* command_queue, const Options& options, int32_t resample_mode,
                             bool wait_until_completed, const std::string& library_path)
    : OverlayKernel(command_queue, nullptr, nullptr, nullptr, options, resample_mode, wait_until_completed,
                    library_path) {}

OverlayKernel::~OverlayKernel() = default;

void OverlayKernel::set_image(const std::shared_ptr<TextureHolder>& image) {
    image_ = image;
    image_cache_ = nullptr;
    // Dropped before fitting because fit_image returns early without a destination or image, and
    // setup would then go on binding the previous image's fit.
    fitted_image_.reset();
    fit_image();
}

void OverlayKernel::set_image(const std::shared_ptr<TextureHolder>& image, overlay::image_cache& cache) {
    image_ = image;
    // Kept as a plain pointer without ownership, so the cache must outlive its use by later fits.
    image_cache_ = &cache;
    fitted_image_.reset();
    fit_image();
}

void OverlayKernel::set_destination(const std::shared_ptr<TextureHolder>& destination) {
    // The base must store the destination first, since fit_image reads it back through
    // get_destination.
    Kernel::set_destination(destination);
    fit_image();
}

void OverlayKernel::fit_image() {
    const std::shared_ptr<TextureHolder>& destination = get_destination();
    if (!destination || !image_) return;
    // A picture of the cache is its drawn part, placed in the whole picture.
    const std::optional<overlay::Placement> placement =
        image_cache_ ? image_cache_->placement_of(image_) : std::nullopt;
    const float dw = float(destination->get_width()), dh = float(destination->get_height());
    // The whole picture's size sets the scale, not the part's, so that the part keeps its size and
    // place relative to the picture.
    const float iw = float(placement ? placement->picture_width : image_->get_width());
    const float ih = float(placement ? placement->picture_height : image_->get_height());
    float s = std::min(dw / iw, dh / ih);
    // A 0 / 0 width ratio is NaN and std::min would return it as its first argument, so the height
    // ratio takes over.
    if (std::isnan(dw / iw)) s = dh / ih;
    // A 3840 x 2160 picture in a 1920 x 1200 destination has s = min(0.5, 0.556) = 0.5, a fit of
    // 1920 x 1080 and an offset of (0, 60).
    const float fitted_width = std::floor(s * iw), fitted_height = std::floor(ih * s);
    fitted_image_.reset();
    fitted_origin_ = {0.0f, 0.0f};
    // A destination under two pixels a side has no room for an overlay.
    if (dw < 2.0f || dh < 2.0f || !(fitted_width >= 1.0f && fitted_height >= 1.0f)) return;
    TextureDesc desc = image_->get_desc();
    desc.width = std::size_t(fitted_width);
    desc.height = std::size_t(fitted_height);
    offset_ = {0.0f, (dh - fitted_height) * 0.5f};
    if (placement) {
        const overlay::image_cache::Fit fit =
            image_cache_->get_fitted_texture(get_command_queue(), image_, desc.width, desc.height, resample_mode_,
                                             get_wait_completed(), get_library_path());
        // The texture may be empty when the cache cannot make the fit; setup then binds no image.
        fitted_image_ = fit.texture;
        fitted_origin_ = {float(fit.left), float(fit.bottom)};
        return;
    }
    fitted_image_ = desc.make(get_command_queue());
    ResampleKernel(get_command_queue(), image_, fitted_image_, uint32_t(resample_mode_), get_wait_completed(),
                   get_library_path())
        .process();
}

void OverlayKernel::setup(CommandEncoder& encoder) {
    namespace ov = args::overlay;
    if (fitted_image_) encoder.set(fitted_image_, ov::image);
    encoder.set(options_.opacity, ov::opacity);
    // The window's place in the fit is added to the fit's place in the destination: an offset of
    // (0, 60) and an origin of (10, 20) put the window at (10, 80).
    encoder.set(ov::Offset{offset_.x + fitted_origin_.x, offset_.y + fitted_origin_.y}, ov::offset);
}

}  // namespace velotone
