#pragma once

#include <memory>
#include <string>

#include "gpu/kernels/pass_kernel.h"
#include "stages/damage/patch_stores.h"
#include "states/state.h"

namespace velotone {

// The film damage stage: draws the patches of every enabled damage type of
// the State's film damage record over the picture, one type after the
// other (each over the ones before), scaled by the record's opacity,
// chromaticity and total amount, and weighted by the overscan stage's
// picture mask so that none falls on the gate. With nothing to draw it
// copies its source.
class FilmDamageKernel : public PassKernel {
public:
    // The patches come from `stores`.
    FilmDamageKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                     const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                     const std::string& library_path, const PatchStores& stores = {});
    ~FilmDamageKernel() override;

    void set_state(const State& state);
    // The picture mask of the frame (red channel, 1 inside the picture);
    // without one the whole frame takes damage.
    void set_mask(const std::shared_ptr<TextureHolder>& mask) { mask_ = mask; }
    const std::shared_ptr<TextureHolder>& get_mask() const { return mask_; }

    void process() override;
    using PassKernel::process;

    const State& get_state() const { return state_; }

private:
    State state_;
    PatchStores stores_;
    std::shared_ptr<TextureHolder> mask_;
};

}  // namespace velotone
