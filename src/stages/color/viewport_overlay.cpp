#include "stages/color/viewport_overlay.h"

namespace velotone {

ViewportOverlayKernel::ViewportOverlayKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                                             const std::shared_ptr<TextureHolder>& destination,
                                             const std::shared_ptr<TextureHolder>& overlay,
                                             const math::float2& origin, bool wait_until_completed,
                                             const std::string& library_path)
    : Kernel(command_queue, "kernel_velotone_viewport_overlay", source, destination, wait_until_completed,
             library_path),
      overlay_(overlay),
      origin_(origin) {}

ViewportOverlayKernel::~ViewportOverlayKernel() = default;

void ViewportOverlayKernel::setup(CommandEncoder& encoder) {
    if (overlay_) encoder.set(overlay_, 2);
    encoder.set(origin_, 3);
}

}  // namespace velotone
