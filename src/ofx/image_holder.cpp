#include "ofx/image_holder.h"

#include <algorithm>

namespace velotone {

ImageHolder::ImageHolder(std::shared_ptr<OFX::Image> image) : image_(std::move(image)) {
    if (!image_) return;
    bounds_ = image_->getBounds();
    // Inverted bounds give an empty picture.
    width_ = std::max(0, bounds_.x2 - bounds_.x1);
    height_ = std::max(0, bounds_.y2 - bounds_.y1);
}

}  // namespace velotone
