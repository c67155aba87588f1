#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gpu/kernels/overscan_mask.h"
#include "gpu/kernels/resample_kernel.h"
#include "states/state.h"

namespace velotone {

// The base of the stages that analyse a reduced working copy of their
// source (chromatic-aberration reduction, halation, bloom): the resample
// pass of this kernel, whose own destination is the working copy, writes
// it, and the stage writes its result into `destination`, which
// set_destination and get_destination address.
class WorkingCopyStage : public ResampleKernel {
public:
    ~WorkingCopyStage() override;

    void set_state(const State& state) { state_ = state; }
    const State& get_state() const { return state_; }

    const std::shared_ptr<TextureHolder>& get_destination() const override { return destination_; }
    void set_destination(const std::shared_ptr<TextureHolder>& destination) override { destination_ = destination; }

protected:
    // The resample pass starts with `kernel_destination`; the stage's output
    // is `destination`.
    WorkingCopyStage(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                     const std::shared_ptr<TextureHolder>& kernel_destination,
                     const std::shared_ptr<TextureHolder>& destination, uint32_t mode, bool wait_until_completed,
                     const std::string& library_path);

    // The source's description at most `basic_size` lines high (`fallback`
    // when that is not a positive number), memory flags 8; width and height
    // 0 without a source.
    TextureDesc working_desc(float basic_size, float fallback) const;

    State state_;
    std::shared_ptr<TextureHolder> destination_;
};

// A working-copy stage that adds its effect only inside the overscan
// stage's picture mask. Its set_mask and get_mask are the mix-in's, so the
// overscan stage's observers may call either.
class MaskedWorkingCopyStage : public WorkingCopyStage, public OverscanMask {
public:
    ~MaskedWorkingCopyStage() override;

    // The picture mask (1 = picture); without one the whole frame is picture.
    void set_mask(const std::shared_ptr<TextureHolder>& mask) override { overscan_mask_ = mask; }
    const std::shared_ptr<TextureHolder>& get_mask() const override { return overscan_mask_; }

protected:
    using WorkingCopyStage::WorkingCopyStage;

    // The mask to bind: the one set, or, made once and kept, a 1 x 1 mask
    // of ones with the source's description.
    const std::shared_ptr<TextureHolder>& picture_mask();

private:
    std::shared_ptr<TextureHolder> overscan_mask_;
};

}  // namespace velotone
