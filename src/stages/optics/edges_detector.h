#pragma once

#include <memory>
#include <string>

#include "gpu/kernel.h"

namespace velotone {

// Turns a picture into an edge mask: softens it with the fast blur, takes
// the derivative with "kernel_derivative_edges" into a half-float mask of the
// source's size, softens the mask and resamples it bilinearly into the
// destination. A building block of the stages that need an edge mask.
class EdgesDetector : public Kernel {
public:
    struct Options {
        // 1 keeps the finest detail (first blur radius 1), 0 the coarsest (16).
        float details_radius = 1.0f;
        // Radius of the blur applied to the edge mask.
        float edge_radius = 0.0f;
        // Distance, in pixels, of the samples the derivative compares.
        float edge_width = 1.0f;
        // Gain of the gradient before it is clamped to 0..1.
        float edge_strength = 1.0f;
        // What every length above in pixels is multiplied by: the picture's
        // size against the one the lengths are given for (a render at a
        // reduced scale).
        float scale = 1.0f;
    };

    EdgesDetector(const void* command_queue, const Options& options, const std::shared_ptr<TextureHolder>& source,
                  const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                  const std::string& library_path = "");
    ~EdgesDetector() override;

    void set_options(const Options& options) { options_ = options; }
    const Options& get_options() const { return options_; }
    // ((1 - details_radius) * 15 + 1) * scale.
    float get_blur_radius() const;

    // Needs a source (the mask takes its description) and a destination.
    // A radius the fast blur refuses (details_radius above 16/15, a negative
    // edge_radius) throws std::runtime_error.
    void process() override;
    using Kernel::process;

private:
    Options options_;
};

}  // namespace velotone
