#pragma once

#include <memory>
#include <string>

#include "gpu/kernels/overscan_mask.h"
#include "gpu/kernels/pass_kernel.h"
#include "gpu/texture_input.h"
#include "stages/optics/transform_kernel.h"
#include "stages/overscan/gate_definition.h"
#include "stages/overscan/gate_repository.h"
#include "stages/overscan/gates_cache.h"
#include "states/state.h"

namespace velotone {

class OverscanKernel;

namespace impl {

struct OverscanKernelImpl {
    OverscanKernel* owner = nullptr;          // not owned
    gates_cache* scans = nullptr;             // not owned
    const GateRepository* formats = nullptr;  // not owned
    State state;
    std::shared_ptr<ViewPortHolder> viewport;
};

}  // namespace impl

// The overscan stage: the frame as a film scanner sees it when it captures
// the whole gate. The picture is placed in the picture window of the
// chosen gate format's scan, the vignette (when on) follows the new window,
// the gate's edge and the perforations are laid around it, and the picture
// mask is published to the observers so that later effects stay inside the
// picture. For film running the other way (film_orientation 1) the picture
// is turned a quarter turn before and back after, so the gate comes out
// turned.
// With the tool off, an unknown gate or no gate frame, the stage applies
// the vignette alone (when it is on) or copies its source, and publishes
// nothing.
class OverscanKernel : public PassKernel, public OverscanMask {
public:
    // Where the picture goes inside the gate for a picture of `picture`'s
    // size: the transform's options and how the vignette follows.
    struct Placement {
        TransformKernel::Options transform;
        float vignette_gradient_scale = 1.0f;  // z
        float vignette_shift_x = 0.0f;         // 2 cx k
        float vignette_shift_y = 0.0f;         // 2 cy
    };
    // Fractions cut from each side of a gate layer of Lw x Lh to fit a
    // picture of Tw x Th: evenly when it is wider (and as much as it is
    // taller), top and bottom only when it is only taller.
    struct LayerCrop {
        float horizontal = 0.0f;  // left and right
        float vertical = 0.0f;    // top and bottom
    };

    // The gate scans and formats come from `scans` and `formats` (the
    // chain hands its own; the process-wide ones otherwise).
    OverscanKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                   const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                   const std::string& library_path = "", impl::gates_cache& scans = *impl::gates_cache::instance(),
                   const GateRepository& formats = GateRepository::instance());
    ~OverscanKernel() override;

    void set_state(const State& state);
    const State& get_state() const;

    // Only this part of the frame is the source (fractions of the full
    // frame). A viewport whose width or height is not above 0 is none.
    void set_viewport(const std::shared_ptr<ViewPortHolder>& viewport);
    const std::shared_ptr<ViewPortHolder>& get_viewport() const;

    void process() override;
    void process(const std::shared_ptr<TextureHolder>& source,
                 const std::shared_ptr<TextureHolder>& destination) override;

    // Where the picture goes in the gate window; a picture that does not
    // fill the window (a lens zoom below its maximum, offsets) leaves the
    // gate's opaque black around it, never a transparent hole.
    static Placement place(const OverscanBundleDefinition& definition, const states::OverscanSettings& overscan,
                           const TextureDesc& picture);
    static LayerCrop crop_layer(float layer_width, float layer_height, float picture_width, float picture_height);
    // A copy of `state` whose vignette follows the placed picture: its first
    // gradient value scaled by the lens zoom, its centre moved by the
    // window's offset, its ratio negated for turned film.
    static State vignette_in_gate(const State& state, const Placement& placement, bool turned);

private:
    // The vignette alone, or a copy, of the stage's own textures.
    void fall_back();

    std::shared_ptr<impl::OverscanKernelImpl> overscan_impl_;
};

}  // namespace velotone
