#pragma once

#include "stages/color/state_kernel.h"

namespace velotone {

// The printer's colour head with the print's split toning, inside the
// picture mask (arguments: stages/color/color_head_arguments.h). Binds the
// mask, the mapped yellow, magenta and cyan, a gain of 1, the mapped
// preserve exposure, the mapped shadows, midtones and highlights toning (0
// while toning is off), the mapped blending opacity and the mode (preserve
// density or 0).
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
