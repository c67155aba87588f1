#pragma once

#include <memory>
#include <string>

#include "gpu/kernel.h"
#include "states/math.h"

namespace velotone {

// Lays one layer of an assembled gate (the gate frame or its picture mask)
// over a picture-sized texture with the overscan overlay kernel, centred: a
// larger layer is cut evenly on both sides, and beyond a smaller one its
// edge pixels continue. The stage runs one object twice, changing the
// textures between the runs.
class OverscanOverlayKernel : public Kernel {
public:
    struct Options {
        float level = 1.0f;  // the layer's opacity
        bool switch_a = false;
        bool switch_b = false;
    };

    OverscanOverlayKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                          const std::shared_ptr<TextureHolder>& destination,
                          const std::shared_ptr<TextureHolder>& overlay, Options options,
                          bool wait_until_completed = false, const std::string& library_path = "");
    ~OverscanOverlayKernel() override;

    // Replaces the layer; the previous one is released.
    void set_texture(const std::shared_ptr<TextureHolder>& overlay);
    const std::shared_ptr<TextureHolder>& get_texture() const { return overlay_; }
    const Options& get_options() const { return options_; }
    // The centring offset bound by the last run, in pixels.
    const math::float2& get_offset() const { return offset_; }

    // Recomputes the offset, then binds the layer, level, switch_a,
    // switch_b and the offset (stages/overscan/overscan_overlay_arguments.h).
    void setup(CommandEncoder& encoder) override;

private:
    // ((destination - layer) / 2) per axis, from the sizes as floats; kept
    // as it was when either texture is missing.
    void update_offset();

    std::shared_ptr<TextureHolder> overlay_;
    Options options_;
    math::float2 offset_{0.0f, 0.0f};
};

}  // namespace velotone
