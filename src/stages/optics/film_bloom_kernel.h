#pragma once

#include <memory>
#include <string>

#include "stages/optics/argument_kernel.h"
#include "stages/optics/edges_detector.h"
#include "stages/optics/film_bloom_emitter_kernel.h"
#include "stages/optics/working_copy_stage.h"

namespace velotone {

// Bloom: the soft glow that spreads from bright light into its
// surroundings, driven by the State's bloom record. The picture is reduced
// to a working copy at most "basic_size" lines high (this kernel's
// "kernel_box_average" pass), its edges are found, the emitting lights
// extracted, held back along the edges and blurred, and "kernel_glowBlender"
// composes the glow with the full-size source into the destination.
class FilmBloomKernel : public MaskedWorkingCopyStage {
public:
    // What a run derives from the record.
    struct Settings {
        float basic_size = 0.0f;   // the checked working height
        float diffusion = 0.0f;    // d, mapped "diffusion_amount"
        float blur_radius = 0.0f;  // d x 36
        FilmBloomEmitterKernel::Options emitter;
        EdgesDetector::Options edges;
        float lights_mask_level = 0.0f, impact = 0.0f, saturation = 0.0f;
    };

    FilmBloomKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                    const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                    const std::string& library_path);
    ~FilmBloomKernel() override;

    // The working copy's description (memory flags 8), and a texture of it
    // (none without a source).
    TextureDesc get_working_desc() const;
    std::shared_ptr<TextureHolder> make_working_texture() const;
    // The radii follow the render scale through `radius_scale`
    // (effects::radius_scale).
    static Settings settings(const states::Bloom& bloom, float radius_scale = 1.0f);

    void process() override;
    using Kernel::process;

private:
    void update_textures();
    void release_textures();
    // The settings of this run: its working height and render scale.
    Settings run_settings() const;

    std::shared_ptr<TextureHolder> working_;
    std::shared_ptr<TextureHolder> glow_;
    std::shared_ptr<TextureHolder> edges_;
    std::shared_ptr<TextureHolder> lights_;
    std::shared_ptr<ArgumentKernel> mask_blender_kernel_;
    std::shared_ptr<ArgumentKernel> blender_kernel_;
};

}  // namespace velotone
