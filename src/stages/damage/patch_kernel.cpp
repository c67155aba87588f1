/*
 * Turns a damage type's settings into a patch count, splits that count into passes and runs one
 * PatchNxKernel per pass. The passes share a PatchKernelImpl, which carries the selected textures,
 * the placement buffers and the negative countdown from one to the next. reset must come before
 * the passes, since it empties the selection and sets the countdown; the PatchKernel constructor
 * calls it. A pass reports failure by throwing, and PatchKernel::process catches this and goes on
 * with the next one.
 */
#include "stages/damage/patch_kernel.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "base/log.h"
#include "gpu/texture_holder.h"
#include "stages/damage/patch_arguments.h"
#include "stages/damage/patch_engines.h"
#include "states/float_to_int.h"
#include "states/ranged_value.h"

namespace velotone {

namespace {

namespace pa = args::patch;

constexpr int32_t max_patches_per_pass = pa::max_patches;

// A 1 x 1 RGBA float texture holding `rgba` (zeros when null).
std::shared_ptr<TextureHolder> one_pixel(const void* command_queue, const char* label, const float* rgba) {
    TextureDesc desc;
    desc.width = desc.height = desc.depth = 1;
    desc.pixel_format = TextureDesc::PixelFormat::rgba32float;
    desc.type = TextureDesc::Type::i2D;
    desc.mem_flags = 1;
    desc.label = label;
    return desc.make(command_queue, rgba);
}

}  // namespace

std::shared_ptr<TextureHolder> whole_picture_mask(const void* command_queue) {
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    return one_pixel(command_queue, "Film damage whole picture mask", ones);
}

uint64_t patch_count(const states::PatchState& state, bool freeze) {
    const states::RangedValue& amount = state.amount;
    // Sorted first, because std::clamp needs its low bound not to exceed its high one and the
    // range may arrive reversed.
    const float low = std::min(amount.min, amount.max), high = std::max(amount.min, amount.max);
    // The negated comparison, here and on the count below, also sends NaN to the zero return.
    if (!std::isfinite(amount.value) || !(high >= 0.0f)) return 0;
    const float raw = std::clamp(amount.value, low, high);
    const float factor = freeze ? 1.0f : state.amount_factor;
    const float count = std::floor(raw * factor);
    if (!(count > 0.0f)) return 0;
    // Capped again because the factor can lift the count past the range. With a range of 0 to 50,
    // a value of 60 is clamped to 50, a factor of 1.2 makes it 60, and the cap returns 50; a value
    // of 10 with a factor of 0.75 gives 7.
    return uint64_t(std::min(count, high));
}

std::string patch_kernel_name(int32_t patch_count) {
    return pa::kernels[std::clamp(patch_count, 1, max_patches_per_pass) - 1];
}

namespace impl {

PatchKernelImpl::PatchKernelImpl(const states::PatchState& state, const std::shared_ptr<const PatchBundle>& bundle,
                                 const PatchKernelOptions& options, const PatchStores& stores)
    : state(state),
      bundle(bundle),
      amount_jitter(options.amount_jitter),
      freeze(options.freeze),
      overlay(options.overlay),
      stores(stores) {}

PatchNxKernel::PatchNxKernel(const void* command_queue, const std::string& kernel_name, int32_t first_index,
                             int32_t patch_count, const std::shared_ptr<PatchKernelImpl>& impl,
                             const std::shared_ptr<TextureHolder>& source,
                             const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                             const std::string& library_path)
    : velotone::Kernel(command_queue, kernel_name, source, destination, wait_until_completed, library_path),
      impl_(impl),
      first_index_(first_index),
      patch_count_(std::clamp(patch_count, 1, max_patches_per_pass)) {
    // Comes after impl_ is set, since prepare works on the shared selection, and before process,
    // whose binding reads that selection.
    prepare();
}

PatchNxKernel::~PatchNxKernel() = default;

PatchPlacement PatchNxKernel::placement_for(std::size_t slot) {
    // Drawn even under freeze, where the store gets the new placement together with the slot and
    // its answer is used instead.
    PatchPlacement placement = compute_placements();
    if (impl_->freeze) {
        placement = impl_->stores.placements->put(placement, impl_->state, slot);
        // Opacity and chromaticity are taken from the current state again, so these two settings
        // still act on a frozen placement.
        placement.opacity = map_param_range(impl_->state.opacity);
        placement.chromaticity = map_param_range(impl_->state.chromaticity);
    }
    const auto& source = get_source();
    // Fitting comes last, so the store is handed the placement before it is fitted to this frame's
    // size.
    if (source) fit_to_frame(placement, source->get_width(), source->get_height());
    return placement;
}

CommandEncoder::Size PatchNxKernel::bind(CommandEncoder& encoder) {
    PatchKernelImpl& shared = *impl_;
    const auto& source = get_source();
    const auto& destination = get_destination();
    encoder.set(source, pa::source);
    encoder.set(destination, pa::destination);
    for (int32_t i = 0; i < patch_count_; ++i) {
        const std::size_t k = std::size_t(first_index_ + i);
        // Wraps around when the selection is shorter than the count: with 3 textures, first index
        // 4 and i = 1, k is 5 and the slot is 2. An empty selection uses slot 0, which avoids a
        // modulo by zero.
        const std::size_t slot = shared.patches.empty() ? 0 : k % shared.patches.size();
        // With no texture selected, a single pixel of zeros is bound, so that every patch argument
        // of the kernel is still filled. It is made once and shared by later passes.
        if (shared.patches.empty() && !shared.fallback) shared.fallback = one_pixel(get_command_queue(), "", nullptr);
        encoder.set(shared.patches.empty() ? shared.fallback : shared.patches[slot], pa::patch(i));
        const PatchPlacement placement = placement_for(slot);
        // The shared list holds on to the buffer after this call returns, for as long as the
        // PatchKernelImpl lives.
        shared.placements.push_back(MemoryHolder::Make(get_command_queue(), &placement, sizeof placement, 1));
        encoder.set(shared.placements.back(), pa::placement(i));
    }
    if (!shared.overlay) shared.overlay = whole_picture_mask(get_command_queue());
    // The mask's slot depends on the number of patches: with 2 patches, the pictures take slots 2
    // and 4, the placements 3 and 5, and the mask 6.
    encoder.set(shared.overlay, pa::overlay(patch_count_));
    if (!destination) return {};
    return {destination->get_width(), destination->get_height(), destination->get_depth()};
}

void PatchNxKernel::process() {
    // A binding that fails leaves the pass undispatched: the dispatch
    // follows the binding.
    try {
        execute([this](CommandEncoder& encoder) { return bind(encoder); });
    } catch (const std::exception& e) {
        log("PatchNxKernel error: %s", e.what());
        throw;
    } catch (...) {
        log("PatchNxKernel unknown error");
        // Anything that is not a std::exception is replaced by a std::runtime_error, so the caller
        // can log it with a message.
        throw std::runtime_error("PatchNxKernel unknown error");
    }
}

}  // namespace impl

PatchKernel::PatchKernel(const void* command_queue, const states::PatchState& state,
                         const std::shared_ptr<const PatchBundle>& bundle, const PatchKernelOptions& options,
                         const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                         const std::string& library_path, const PatchStores& stores)
    : PassKernel(command_queue, source, destination, wait_until_completed, library_path),
      impl_(std::make_shared<impl::PatchKernelImpl>(state, bundle, options, stores)) {
    reset(state);
}

PatchKernel::~PatchKernel() = default;

void PatchKernel::reset(const states::PatchState& state) {
    // Stored before the count is taken, because patch_count below reads it from impl_.
    impl_->state = state;
    impl_->patches.clear();
    const uint64_t total = patch_count(impl_->state, impl_->freeze);
    // Negative patches among the pass's: none to all of them, whatever the
    // balance a host hands over.
    const float negatives = map_param_range(impl_->state.negative_balance) * float(total);
    // Based on the count before process applies its jitter. A mapped balance of 0.5 and a count of
    // 7 give 3.5, stored as 3.
    impl_->negative_countdown =
        std::clamp(saturating_cast<int32_t>(negatives), 0, saturating_cast<int32_t>(float(total)));
}

std::vector<PatchKernel::Pass> PatchKernel::plan(uint64_t count) {
    std::vector<Pass> passes;
    int32_t first = 0;
    // Whole passes of four come first, then one for the remainder: a count of 10 gives {0, 4}, {4,
    // 4} and {8, 2}, and a count of 0 gives no pass.
    for (uint64_t i = 0; i < count / max_patches_per_pass; ++i, first += max_patches_per_pass)
        passes.push_back({first, max_patches_per_pass});
    if (count % max_patches_per_pass) passes.push_back({first, int32_t(count % max_patches_per_pass)});
    return passes;
}

void PatchKernel::copy_through() { PassKernel(get_command_queue(), get_source(), get_destination()).process(); }

void PatchKernel::process() {
    uint64_t total = patch_count(impl_->state, impl_->freeze);
    if (impl_->amount_jitter && !impl_->freeze) {
        auto draw = impl::patch_count_engine().lock();
        // Takes up to 10 patches off the count: 25 draws between 15 and 25, and 6 between 0 and 6.
        // Raising the total to at least 10 before subtracting keeps the unsigned value from
        // wrapping.
        total = rng::uniform_integer(draw.engine(), std::max<uint64_t>(total, 10) - 10, total);
    }
    // Checked after the jitter, which can bring the total down to 0.
    if (total == 0 || !impl_->bundle || impl_->bundle->get_size_keys().empty()) return copy_through();

    // A pass that fails is skipped: the next one starts at the same first
    // index and reads the same input.
    std::shared_ptr<TextureHolder> input = get_source();
    int32_t first = 0;
    bool drawn = false;
    for (const Pass& pass : plan(total)) {
        const std::string name = patch_kernel_name(pass.patch_count);
        const bool full_pass = pass.patch_count == max_patches_per_pass;
        // Construction is inside the try as well, because the constructor runs prepare; a throw
        // from there costs this pass only.
        try {
            auto kernel =
                std::make_shared<impl::PatchNxKernel>(get_command_queue(), name, first, pass.patch_count, impl_, input,
                                                      get_destination(), get_wait_completed(), get_library_path());
            kernel->set_aux_texture(get_aux_texture());
            kernel->process();
            // These updates follow process, so a throw leaves input and first as they were. After
            // the first success, later passes read and write the destination, which keeps the
            // patches already drawn.
            input = get_destination();
            first += pass.patch_count;
            drawn = true;
        } catch (const std::exception& e) {
            if (full_pass) {
                log("PatchKernel one_stage_kernel_name: %s, error: %s", name.c_str(), e.what());
            } else {
                log("PatchKernel kernel_name: %s kernel_number = %i error: %s", name.c_str(), pass.patch_count,
                    e.what());
            }
        } catch (...) {
            log("PatchNxKernel unknown error on: %s", name.c_str());
        }
    }
    // Every pass failed: the destination still gets the picture.
    if (!drawn) copy_through();
}

}  // namespace velotone
