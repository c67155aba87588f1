// The random side of the patch passes: which patches a frame draws, where
// and how each one is placed, and how a placement fits the frame.
#include <algorithm>
#include <cmath>
#include <exception>
#include <mutex>

#include "base/log.h"
#include "gpu/texture_holder.h"
#include "stages/damage/patch_engines.h"
#include "stages/damage/patch_kernel.h"
#include "stages/optics/transform_kernel.h"
#include "states/float_to_int.h"
#include "states/ranged_value.h"

namespace velotone::impl {

namespace {

// The weight of size group k: max(0, 1 - k (1 - b)), b the mapped size
// balance: 1 gives every group the weight 1, 0 only the first.
float group_weight(std::size_t k, float balance) { return std::max(0.0f, 1.0f - float(k) * (1.0f - balance)); }

// The reference width of the fit, taken from the first record that reaches
// it and kept for the life of the process.
uint64_t reference_width(const states::PatchState& state) {
    // At least 1, so that fit_to_frame never divides by zero.
    static const uint64_t width = std::max<uint64_t>(state.reference_width, 1);
    return width;
}

}  // namespace

// Fills the shared patch list up to the frame's total and returns at once when it is already full.
// A first pass sums the weighted shares of the size groups, a second scales them to the total and
// draws that many patches from each group, with repeats possible. For a total of 12, three groups
// and a balance of 0.5, the shares are 12, 6 and 0, their sum is 18, and without jitter the groups
// are scaled to 8, 4 and 0.
void PatchNxKernel::prepare() {
    PatchKernelImpl& shared = *impl_;
    const uint64_t total = patch_count(shared.state, shared.freeze);
    const uint64_t half = total / 2;
    if (shared.patches.size() >= total || !shared.bundle) return;
    try {
        const PatchBundle& bundle = *shared.bundle;
        const std::vector<uint64_t> keys = bundle.get_size_keys();
        if (keys.empty()) return;
        const float balance = map_param_range(shared.state.size_balance);
        // A group's share never exceeds the total; a balance that is no
        // finite number (from a host's setting) gives none.
        const auto group_share = [&](std::size_t k, float of) {
            return std::min(saturating_cast<uint64_t>(group_weight(k, balance) * of), total);
        };
        uint64_t sum = 0;
        for (std::size_t k = 0; k < keys.size(); ++k) sum += group_share(k, float(total));
        // A NaN balance makes every weight 0 and ends here, before the sum is used as a divisor.
        if (sum == 0) return;
        const bool jitter = shared.amount_jitter && !shared.freeze;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            uint64_t share = total;
            if (jitter) {
                auto draw = patch_selection_engine().lock();
                // Each group draws its own share between half and all of the total, so the patch
                // count varies. Freeze turns this off, since a changing count would make a frozen
                // pattern flicker.
                share = rng::uniform_integer(draw.engine(), half, total);
            }
            const uint64_t n = bundle.get_count(keys[k]);
            // Capped at the group's patch count; an empty group gets 0 draws, so n - 1 below never
            // wraps around.
            const uint64_t c = std::min<uint64_t>(group_share(k, float(share) * float(total) / float(sum)), n);
            for (uint64_t r = 0; r < c && shared.patches.size() < total; ++r) {
                int64_t index;
                {
                    // The inner scope releases the engine before the cache and texture look-ups,
                    // so other threads can draw meanwhile.
                    auto draw = patch_selection_engine().lock();
                    index = int64_t(rng::uniform_integer(draw.engine(), 0, n - 1));
                }
                // The slot is the position the patch will take in the list. The fresh draw is
                // replaced by the stored index when the slot already has one.
                if (shared.freeze) index = shared.stores.placements->get(index, shared.state, shared.patches.size());
                const auto image = bundle.get_patch(keys[k], uint64_t(index));
                if (!image) {
                    log("PatchNxKernel error: patch size: %i with index: %i is null", int(keys[k]), int(index));
                    continue;
                }
                auto texture = shared.stores.textures->get(get_command_queue(), image, uint64_t(index));
                if (!texture) {
                    log("PatchNxKernel error: patch texture size: %i with index: %i is null", int(keys[k]), int(index));
                    continue;
                }
                shared.patches.push_back(std::move(texture));
            }
        }
    } catch (const std::exception& e) {
        // Patches added before the exception stay in the list.
        log(" **** PATCH cache error: %s", e.what());
    } catch (...) {
        log(" **** PATCH cache unknown error...");
    }
}

// Makes one patch's placement from random draws and the mapped settings. The size factor stays 0
// until fit_to_frame sets it.
PatchPlacement PatchNxKernel::compute_placements() {
    PatchKernelImpl& shared = *impl_;
    const states::PatchState& state = shared.state;
    // Read before it is lowered: starting from 5, successive calls see 5, 4, 3, 2 and 1, and the
    // first four come out negative.
    const int32_t countdown = shared.negative_countdown--;
    PatchPlacement placement;
    WarpCorners corners{};
    {
        // One placement's draws in one sequence.
        auto draw = patch_selection_engine().lock();
        auto& engine = draw.engine();
        const float x = rng::unit_float(engine);
        const float y = rng::unit_float(engine);
        const float opacity = rng::uniform_float(engine, 0.7f, 1.0f);
        // Both factors are drawn even when their switch is off, as are the corner displacements,
        // so those switches do not shift later draws. The rotation is drawn only when switched on.
        const float s1 = rng::uniform_float(engine, 0.4f, 1.0f);
        const float s2 = rng::uniform_float(engine, 0.4f, 1.0f);
        for (float& d : corners) d = draw.extra().displacement(engine);
        placement.position[0] = x;
        placement.position[1] = y;
        const float scale = map_param_range(state.scale);
        placement.scale[0] = state.placement_switches.random_scale_x ? scale * s1 : 1.0f;
        placement.scale[1] = state.placement_switches.random_scale_y ? scale * s2 : 1.0f;
        placement.size_factor = 0.0f;
        placement.opacity = map_param_range(state.opacity) * opacity;
        placement.negative = countdown >= 2 ? 1 : 0;
        placement.rotation = state.placement_switches.random_rotation ? draw.extra().rotation(engine) : 0.0f;
        placement.chromaticity = map_param_range(state.chromaticity);
        make_warp_matrix(corners, placement.matrix, state.placement_switches.random_perspective);
        // Two bits give the four mirror combinations: 0 none, 1 top-bottom, 2 left-right, 3 both.
        const uint64_t mirror = rng::uniform_integer(engine, 0, 3);
        placement.mirror_2 = (mirror & 1) ? 1 : 0;
        placement.mirror_1 = (mirror & 2) ? 1 : 0;
    }
    return placement;
}

// Scales by the frame's longer side: 3840 x 2160 against a reference of 1920 gives 2, turning a
// scale of 0.5 into 1. The scale is multiplied in place, so a second call on the same placement
// would enlarge it again.
void PatchNxKernel::fit_to_frame(PatchPlacement& placement, std::size_t width, std::size_t height) const {
    const float fit = float(std::max(width, height)) / float(reference_width(impl_->state));
    placement.size_factor = fit;
    placement.scale[0] *= fit;
    placement.scale[1] *= fit;
}

}  // namespace velotone::impl
