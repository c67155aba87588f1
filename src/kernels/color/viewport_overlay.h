#pragma once

#include "gpu/kernel.h"
#include "states/math.h"

namespace velotone {

// Lays the overlay texture into the picture, centred and covering
// factors.x of its width and factors.y of its height
// ("kernel_velotone_viewport_overlay"): binds the overlay at 2 and the two
// factors at 3. The overscan stage runs one per frame.
class ViewportOverlayKernel : public Kernel {
public:
    ViewportOverlayKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                          const std::shared_ptr<TextureHolder>& destination,
                          const std::shared_ptr<TextureHolder>& overlay, const math::float2& factors,
                          bool wait_until_completed = false, const std::string& library_path = "");
    ~ViewportOverlayKernel() override;

    void setup(CommandEncoder& encoder) override;

private:
    std::shared_ptr<TextureHolder> overlay_;
    math::float2 factors_;
};

}  // namespace velotone
