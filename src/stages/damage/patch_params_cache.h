#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "stages/damage/patch_placement.h"
#include "states/patch_state.h"

namespace velotone::impl {

// The memory of the film damage "freeze" option: per damage type, slot and
// setting values, the patch chosen and where and how it was placed, so that
// a frozen damage pattern stays put from frame to frame. Changing the scale,
// size balance or negative balance of a type gives it fresh choices; its
// amount, opacity and chromaticity do not enter the key. Never emptied but
// by clear(); one lock for both maps, held for look-ups and stores only.
class patch_params_cache {
public:
    // The damage type's id, the slot and the raw (unmapped) values of its
    // scale, size balance and negative balance, truncated toward zero.
    struct Key {
        std::string id;
        uint64_t slot = 0;
        int64_t scale = 0;
        int64_t size_balance = 0;
        int64_t negative_balance = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    static const std::shared_ptr<patch_params_cache>& instance();

    static Key make_key(const states::PatchState& state, uint64_t slot);

    // The index stored for the type and slot; the offered one is stored
    // first when there is none.
    int64_t get(int64_t offered_index, const states::PatchState& state, uint64_t slot);
    // The placement stored for the type and patch index; the offered one is
    // stored first when there is none.
    PatchPlacement put(const PatchPlacement& offered, const states::PatchState& state, uint64_t index);
    void clear();

private:
    std::mutex lock_;
    std::unordered_map<Key, PatchPlacement, KeyHash> placements_;
    std::unordered_map<Key, int64_t, KeyHash> indices_;
};

}  // namespace velotone::impl
