#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gpu/kernels/pass_kernel.h"
#include "gpu/memory_holder.h"
#include "stages/damage/patch_bundle.h"
#include "stages/damage/patch_placement.h"
#include "stages/damage/patch_stores.h"
#include "states/patch_state.h"

namespace velotone {

// What the film damage stage hands every patch kernel of a frame.
struct PatchKernelOptions {
    bool amount_jitter = false;
    bool freeze = false;
    // Bound last in every pass: the picture mask (red channel, 1 inside the
    // picture) that weights every patch, so that no damage lands on a gate.
    std::shared_ptr<TextureHolder> overlay;
};

// A 1 x 1 picture mask of ones (RGBA float): the whole frame is picture.
std::shared_ptr<TextureHolder> whole_picture_mask(const void* command_queue);

// The frame's patch count of a damage type: floor(raw amount * f), f = 1
// when frozen, else the type's frame factor. The raw amount is first clamped
// to its slider range (NaN counts as 0), and so is the count.
uint64_t patch_count(const states::PatchState& state, bool freeze);

// The kernel of the pass that draws n patches (n taken within 1 to 4).
std::string patch_kernel_name(int32_t patch_count);

namespace impl {

// What the passes of one patch kernel share: the damage type, its bundle,
// the frame's selection of patch textures and the placements made.
struct PatchKernelImpl {
    // The patch textures and frozen placements are kept in `stores`.
    PatchKernelImpl(const states::PatchState& state, const std::shared_ptr<const PatchBundle>& bundle,
                    const PatchKernelOptions& options, const PatchStores& stores = {});

    states::PatchState state;
    const std::shared_ptr<const PatchBundle>& bundle;  // the repository's handle, not owned
    bool amount_jitter;
    bool freeze;
    std::shared_ptr<TextureHolder> overlay;
    PatchStores stores;
    std::vector<std::shared_ptr<TextureHolder>> patches;
    std::vector<std::shared_ptr<MemoryHolder>> placements;
    std::shared_ptr<TextureHolder> fallback;
    int32_t negative_countdown = 0;
};

// One pass: draws `patch_count` patches of the selection, from
// `first_index` on (wrapping around the selection), over the destination.
// Its constructor tops up the selection (prepare).
class PatchNxKernel : public velotone::Kernel {
public:
    PatchNxKernel(const void* command_queue, const std::string& kernel_name, int32_t first_index, int32_t patch_count,
                  const std::shared_ptr<PatchKernelImpl>& impl, const std::shared_ptr<TextureHolder>& source,
                  const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                  const std::string& library_path);
    ~PatchNxKernel() override;

    // Binds the arguments and dispatches once. When the arguments cannot be
    // made, nothing is dispatched and a std::runtime_error says why.
    void process() override;
    using velotone::Kernel::process;

    // Adds patch textures to the shared selection while it holds fewer than
    // the frame's count: per size group a share by the size balance, images
    // drawn at random (frozen indices under freeze), textures from the patch
    // cache. Pictures or textures that are missing are skipped.
    void prepare();
    // A new placement of the selection engine's draws (one locked sequence),
    // counting the negative countdown down.
    PatchPlacement compute_placements();
    // Position, size factor and scale fitted to a width x height frame
    // against the damage type's reference width.
    void fit_to_frame(PatchPlacement& placement, std::size_t width, std::size_t height) const;

    // The pass's arguments (stages/damage/patch_arguments.h): source,
    // destination, each patch's texture and placement buffer, and the
    // overlay (the picture mask, the whole frame when the options carry
    // none); returns the destination's extent.
    CommandEncoder::Size bind(CommandEncoder& encoder);

    int32_t get_first_index() const { return first_index_; }
    int32_t get_patch_count() const { return patch_count_; }

private:
    // The placement of the patch at selection slot `slot`: drawn, frozen
    // when the type is frozen, fitted to the frame.
    PatchPlacement placement_for(std::size_t slot);

    std::shared_ptr<PatchKernelImpl> impl_;
    int32_t first_index_;
    int32_t patch_count_;
};

}  // namespace impl

// Draws one damage type's patches over the picture for one frame: a chain
// of passes of up to four patches each, the first from the source into the
// destination, the later ones on the destination in place. With nothing to
// draw, or when no pass could run, it copies the source.
class PatchKernel : public PassKernel {
public:
    PatchKernel(const void* command_queue, const states::PatchState& state,
                const std::shared_ptr<const PatchBundle>& bundle, const PatchKernelOptions& options,
                const std::shared_ptr<TextureHolder>& source, const std::shared_ptr<TextureHolder>& destination,
                bool wait_until_completed, const std::string& library_path, const PatchStores& stores = {});
    ~PatchKernel() override;

    // Takes the record, drops the selection and restarts the negative
    // countdown at trunc(mapped negative balance * count).
    void reset(const states::PatchState& state);

    void process() override;
    using PassKernel::process;

    // The pass plan of a count: (first index, patches) of each pass.
    struct Pass {
        int32_t first_index;
        int32_t patch_count;
    };
    static std::vector<Pass> plan(uint64_t count);

    const std::shared_ptr<impl::PatchKernelImpl>& get_impl() const { return impl_; }

private:
    void copy_through();

    std::shared_ptr<impl::PatchKernelImpl> impl_;
};

}  // namespace velotone
