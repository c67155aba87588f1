#pragma once

#include "gpu/kernel.h"
#include "states/math.h"

namespace velotone {

// Lays the overlay texture into the picture, unscaled, with its top-left
// corner at `origin` (pixels); the rest of the picture is the source
// (arguments: stages/color/viewport_overlay_arguments.h). The overscan stage
// uses it to put a viewport picture back into a frame and to copy a
// cut-out.
class ViewportOverlayKernel : public Kernel {
public:
    ViewportOverlayKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                          const std::shared_ptr<TextureHolder>& destination,
                          const std::shared_ptr<TextureHolder>& overlay, const math::float2& origin,
                          bool wait_until_completed = false, const std::string& library_path = "");
    ~ViewportOverlayKernel() override;

    void setup(CommandEncoder& encoder) override;

private:
    std::shared_ptr<TextureHolder> overlay_;
    math::float2 origin_;
};

}  // namespace velotone
