#pragma once

#include "stages/color/state_kernel.h"

namespace velotone {

// The printer's colour head with the print's split toning
// ("kernel_color_head"), inside the picture mask. Binds the mask at 2, the
// mapped yellow, magenta and cyan at 3 to 5, 1.0 at 6, the mapped preserve
// exposure at 7, the mapped shadows, midtones and highlights toning (0 while
// toning is off) at 8 to 10, the mapped blending opacity at 11 and the mode
// at 12 (2 with preserve density, else 0).
class ColorHeadKernel : public StateKernel {
public:
    ColorHeadKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                    const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                    const std::string& library_path = "");
    ~ColorHeadKernel() override;

    // Without a mask the first setup makes a stand-by mask: one pixel, of
    // the source's format, that says "inside the picture" (ones).
    void set_mask(const std::shared_ptr<TextureHolder>& mask) { mask_ = mask; }
    const std::shared_ptr<TextureHolder>& get_mask() const { return mask_; }

    void setup(CommandEncoder& encoder) override;

private:
    std::shared_ptr<TextureHolder> mask_;
};

}  // namespace velotone
