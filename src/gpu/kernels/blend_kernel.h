#pragma once

#include "gpu/kernel.h"

namespace velotone {

// Blends `overlay` into the picture with "kernel_blend": option_a 0 mixes
// (src + (overlay - src) * k), any other value adds (src + overlay * k),
// k = opacity * mask; option_b 0 keeps the source's alpha, any other value
// blends alpha too. Without a mask a 1 x 1 mask of ones is used; without an
// overlay the source passes unchanged.
class BlendKernel : public Kernel {
public:
    BlendKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                const std::shared_ptr<TextureHolder>& destination, const std::shared_ptr<TextureHolder>& overlay,
                const std::shared_ptr<TextureHolder>& mask, float opacity, int32_t option_a, int32_t option_b,
                bool wait_until_completed = false, const std::string& library_path = "");
    BlendKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& overlay,
                const std::shared_ptr<TextureHolder>& mask, float opacity, int32_t option_a, int32_t option_b,
                bool wait_until_completed = false, const std::string& library_path = "");
    BlendKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& overlay, float opacity,
                int32_t option_a, int32_t option_b, bool wait_until_completed = false,
                const std::string& library_path = "");
    BlendKernel(const void* command_queue, float opacity, int32_t option_a, int32_t option_b,
                bool wait_until_completed = false, const std::string& library_path = "");
    ~BlendKernel() override;

    void setup(CommandEncoder& encoder) override;

    void set_opacity(float opacity) { opacity_ = opacity; }
    void set_option_a(int32_t option) { option_a_ = option; }
    void set_option_b(int32_t option) { option_b_ = option; }
    void set_overlay(const std::shared_ptr<TextureHolder>& overlay) { overlay_ = overlay; }
    // A null mask is replaced by the default mask of ones.
    void set_mask(const std::shared_ptr<TextureHolder>& mask);
    const std::shared_ptr<TextureHolder>& get_mask() const { return mask_; }

private:
    std::shared_ptr<TextureHolder> overlay_;
    std::shared_ptr<TextureHolder> mask_;
    float opacity_;
    int32_t option_a_;
    int32_t option_b_;
};

}  // namespace velotone
