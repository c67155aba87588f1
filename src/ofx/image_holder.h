#pragma once

#include <cstdint>
#include <memory>

#include "ofx/support/image_effect.h"

namespace velotone {

// The render's handle on one OFX image: owns the image (released to the
// host with the last copy of the holder) and keeps its bounds and size. An
// empty holder (no image) has zero bounds and size and no pixels.
class ImageHolder {
public:
    ImageHolder() = default;
    // Takes ownership of `image`, which may be null.
    explicit ImageHolder(OFX::Image* image) : ImageHolder(std::shared_ptr<OFX::Image>(image)) {}
    explicit ImageHolder(std::shared_ptr<OFX::Image> image);

    OFX::Image* get_image() const { return image_.get(); }
    // Host memory, or the host's device buffer in a GPU render; null for an
    // empty holder.
    void* get_pixel_data() const { return image_ ? image_->getPixelData() : nullptr; }
    OfxRectI get_bounds() const { return bounds_; }
    int32_t get_width() const { return width_; }
    int32_t get_height() const { return height_; }
    int get_row_bytes() const { return image_ ? image_->getRowBytes() : 0; }
    OFX::BitDepthEnum get_pixel_depth() const { return image_ ? image_->getPixelDepth() : OFX::eBitDepthNone; }
    OFX::PixelComponentEnum get_pixel_components() const {
        return image_ ? image_->getPixelComponents() : OFX::ePixelComponentNone;
    }

private:
    std::shared_ptr<OFX::Image> image_;
    OfxRectI bounds_{};
    int32_t width_ = 0;
    int32_t height_ = 0;
};

}  // namespace velotone
