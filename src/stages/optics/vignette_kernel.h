#pragma once

#include <memory>
#include <string>

#include "gpu/kernel.h"
#include "gpu/kernels/overscan_mask.h"
#include "states/state.h"

namespace velotone {

// The vignette: one pass of "kernel_vignette" that changes the exposure by
// the record's "exposure" stops between an inner and an outer radius around
// "position", shaped by "ratio" and mixed in by "opacity". setup turns the
// record into the pass's arguments. Runs in place too (the overscan stage
// runs it on its picture texture). It carries the overscan mask mix-in but
// does not read its mask.
class VignetteKernel : public Kernel, public OverscanMask {
public:
    // The values bound from the centre to the opacity
    // (stages/optics/vignette_kernel_arguments.h).
    struct Arguments {
        float centre_x = 0.5f, centre_y = 0.5f;
        float inner_radius = 0.0f;
        float outer_radius = 0.0f;
        float exposure = 0.0f;
        float ratio = 0.0f;
        float opacity = 0.0f;
    };

    VignetteKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                   const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                   const std::string& library_path);
    ~VignetteKernel() override;

    void set_state(const State& state);
    const State& get_state() const { return state_; }

    // The pass's arguments from a vignette record.
    static Arguments arguments(const states::Vignette& vignette);

    void setup(CommandEncoder& encoder) override;

private:
    State state_;
};

}  // namespace velotone
