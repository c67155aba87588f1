#pragma once

#include <memory>
#include <string>

#include "stages/optics/argument_kernel.h"

namespace velotone {

// The inverse edge mask of the bloom lights: "kernel_glowReveresedEdges"
// marks where the lights are not, then a fast blur of `radius` spreads that
// over the surroundings. Runs with the default wait flag and library.
class FilmBloomInverseMask : public Kernel {
public:
    FilmBloomInverseMask(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination, float radius);
    ~FilmBloomInverseMask() override;

    void set_radius(float radius) { radius_ = radius; }
    float get_radius() const { return radius_; }

    // Needs a source and a destination.
    void process() override;
    using Kernel::process;

private:
    float radius_;
};

// Turns the working picture into the lights that emit bloom: a threshold
// pass ("kernel_glowUpperThreshold") into the destination, the inverse mask
// of the thresholded lights, a fast blur, a brightness gain
// ("kernel_glowBrightness") and the blend with the inverse mask
// ("kernel_glowBlendInverseMask"), the last three in place on the
// destination. Reads no State: its settings come in the Options.
class FilmBloomEmitterKernel : public Kernel {
public:
    struct Options {
        float threshold = 1.0f;            // the threshold pass's threshold
        float radius = 0.0f;               // radius of the blur of the lights
        float brightness = 0.0f;           // the brightness pass gets 2.5 x brightness
        float inverse_mask_radius = 0.0f;  // radius of the inverse mask's blur
        float falloff = 0.0f;              // the threshold pass's falloff
    };

    FilmBloomEmitterKernel(const void* command_queue, const Options& options,
                           const std::shared_ptr<TextureHolder>& source,
                           const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                           const std::string& library_path);
    ~FilmBloomEmitterKernel() override;

    void set_options(const Options& options) { options_ = options; }
    const Options& get_options() const { return options_; }
    const std::shared_ptr<TextureHolder>& get_inverse_mask() const { return inverse_mask_; }

    // Needs a source and a destination.
    void process() override;
    using Kernel::process;

private:
    std::shared_ptr<TextureHolder> make_inverse_mask_texture() const;

    Options options_;
    std::shared_ptr<TextureHolder> inverse_mask_;
    std::shared_ptr<FilmBloomInverseMask> inverse_mask_kernel_;
    std::shared_ptr<ArgumentKernel> brightness_kernel_;
    std::shared_ptr<ArgumentKernel> inverse_blend_kernel_;
};

}  // namespace velotone
