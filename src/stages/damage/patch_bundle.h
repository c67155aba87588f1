#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "stages/damage/damage_types.h"
#include "stages/damage/patch_image.h"
#include "states/patch_state.h"

namespace velotone {

namespace impl {
struct PatchBundleImpl;
}

// One damage type's bundle: its default settings and its patch pictures,
// grouped by pixel count (width x height, the size key) and shuffled once
// when the bundle is built. Read-only once built, so any thread may read it.
class PatchBundle {
public:
    // Decodes every picture of `images` once to learn its size (pictures that
    // do not decode are skipped), fills every size group to the same count
    // (at most `limit`, repeating a small group's pictures in set order) and
    // shuffles each group with its own seed from the system random device.
    PatchBundle(const states::PatchState& state, const PatchImageSet& images, const std::vector<int32_t>& ids,
                uint64_t limit);

    const states::PatchState& get_state() const;
    std::vector<int32_t> get_ids() const;
    // The size keys, ascending.
    std::vector<uint64_t> get_size_keys() const;
    // Pictures in the group of `size_key`; 0 when there is no such group.
    uint64_t get_count(uint64_t size_key) const;
    // The picture at `index` modulo the group's size; empty when there is no
    // such group.
    std::shared_ptr<const states::PatchImage> get_patch(uint64_t size_key, uint64_t index) const;

private:
    std::shared_ptr<const impl::PatchBundleImpl> impl_;
};

}  // namespace velotone
