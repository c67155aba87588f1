#include "gpu/kernels/overscan_mask.h"

namespace velotone {

OverscanMask::OverscanMask() : mask_impl_(std::make_shared<impl::OverscanMaskImpl>()) {}

OverscanMask::~OverscanMask() = default;

void OverscanMask::set_mask(const std::shared_ptr<TextureHolder>& mask) { mask_impl_->mask = mask; }

const std::shared_ptr<TextureHolder>& OverscanMask::get_mask() const { return mask_impl_->mask; }

void OverscanMask::add_observer(const Observer& observer) { mask_impl_->observers.push_back(observer); }

std::vector<OverscanMask::Observer>& OverscanMask::get_observers() { return mask_impl_->observers; }

void OverscanMask::publish_mask(const std::shared_ptr<TextureHolder>& mask) {
    set_mask(mask);
    // By position over the observers present now, each run from its own
    // copy, so that one added meanwhile cannot invalidate the iteration.
    std::vector<Observer>& observers = get_observers();
    const std::size_t count = observers.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Observer observer = observers[i];
        observer();
    }
}

}  // namespace velotone
