#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "gpu/channels.h"
#include "gpu/kernels/blend_kernel.h"
#include "stages/optics/argument_kernel.h"
#include "stages/optics/working_copy_stage.h"

namespace velotone {

// Halation: the warm glow that bright areas of film spread around them,
// driven by the State's halation record. Its blurs run on a
// working copy of the picture at most "basic_size" lines high (the resample
// pass of this kernel writes it); the first colour channel is blurred with
// one radius, the second with that radius scaled by "hue"; the layer pass
// composes the result at full size into the destination.
class HalationKernel : public MaskedWorkingCopyStage {
public:
    // What a run derives from the record and the working height.
    struct Settings {
        float basic_size = 0.0f;  // the checked working height
        float low = 0.0f, high = 0.0f;
        float threshold = 0.0f;
        float power = 0.0f;        // P
        float power_share = 0.0f;  // 1 / (P - lowest P + 1)
        float smoothness = 0.0f, opacity = 0.0f, global_diffusion = 0.0f, blue_compensation = 0.0f;
        std::size_t dilation = 0;                // the highlight mask's widening
        float radius = 0.0f, hue_radius = 0.0f;  // r1 and r2
        ChannelsTransform first_glow_transform;  // the first blur of the glow
        ChannelsTransform glow_transform;        // the second blur of the glow
    };

    HalationKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                   const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                   const std::string& library_path);
    ~HalationKernel() override;

    // The working copy's description: the source's with its size reduced to
    // at most "basic_size" lines, memory flags 8.
    TextureDesc get_working_desc() const;
    // Settings for a working copy `working_height` lines high; the radii
    // follow the render scale through `radius_scale` (effects::radius_scale).
    static Settings settings(const states::Halation& halation, std::size_t working_height, float radius_scale = 1.0f);

    void process() override;
    using Kernel::process;

private:
    void update_textures();
    void release_textures();
    // The settings of this run: its working height and render scale.
    Settings run_settings() const;

    std::shared_ptr<TextureHolder> working_;
    std::shared_ptr<TextureHolder> halation_mask_;
    std::shared_ptr<TextureHolder> diffusion_;
    std::shared_ptr<ArgumentKernel> layer_kernel_;
    std::shared_ptr<ArgumentKernel> mask_kernel_;
    std::shared_ptr<ArgumentKernel> contrast_kernel_;
    std::shared_ptr<BlendKernel> blend_kernel_;
};

}  // namespace velotone
