#pragma once

#include <memory>
#include <string>

#include "stages/optics/argument_kernel.h"
#include "stages/optics/working_copy_stage.h"

namespace velotone {

// Chromatic-aberration reduction: removes the coloured fringes along
// contrast edges of the camera picture. It analyses a working copy at most
// "basic_size" lines high (this kernel's "kernel_bilinear" pass writes it):
// a blurred copy and the edges give the correction mask
// ("kernel_ca_reduction_overlay"), which is widened; the working copy's
// colour is averaged, and "kernel_ca_reduction" takes the averaged colour,
// under the mask, into the full-size source.
class CAReductionKernel : public WorkingCopyStage {
public:
    struct Settings {
        float amount = 0.0f;           // mapped "amount"
        float details = 0.0f;          // d, mapped "details"
        float overlay_scale = 0.0f;    // d x 0.25
        float radius_scale = 1.0f;     // s, the render's lengths against the full-scale frame's
        float blur_radius = 0.0f;      // d x s
        std::size_t average_size = 0;  // ceil(d x s x 0.5) + 1
    };

    CAReductionKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                      const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                      const std::string& library_path);
    ~CAReductionKernel() override;

    // The source's description at the working size (every other field the
    // source's).
    TextureDesc get_working_desc() const;
    // The lengths in pixels follow the render scale through `radius_scale`
    // (effects::radius_scale).
    static Settings settings(const states::CAReduction& reduction, float radius_scale = 1.0f);

    // Without a source it throws std::runtime_error.
    void process() override;
    using Kernel::process;

private:
    std::shared_ptr<TextureHolder> make_working_texture() const;
    void update_textures();
    // The settings of this run: its working height and render scale.
    Settings run_settings() const;
    void release_textures();

    std::shared_ptr<TextureHolder> working_;
    std::shared_ptr<TextureHolder> blurred_;
    std::shared_ptr<TextureHolder> ca_mask_;
    std::shared_ptr<ArgumentKernel> overlay_kernel_;
    std::shared_ptr<ArgumentKernel> reduction_kernel_;
};

}  // namespace velotone
