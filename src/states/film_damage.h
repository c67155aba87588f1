#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "states/patch_state.h"
#include "states/ranged_value.h"

namespace velotone::states {

// Film damage: dust, hair and scratches drawn over the frame. The damage
// types are rewritten every frame by the random time curves while the film
// damage context edits them, so the record (FilmDamage, below) carries a
// lock of its own besides these settings.
//
// Copying, assignment, comparison and the damage-type accessors lock;
// default construction, JSON saving and loading and plain member access do
// not (their callers serialise them). Two records are always locked together
// (std::scoped_lock), so copies and comparisons may run in both directions
// at once.
struct FilmDamageSettings {
    bool present = true;
    bool enabled = false;
    std::int32_t period = 1;  // of each damage type's random time curve
    std::int32_t length = 120;
    bool period_jitter = true;
    bool amount_jitter = true;  // each frame draws a random amount factor per type
    bool freeze = false;        // skips the per-frame rewrite of the damage types
    RangedValue opacity{100, 0, 100, 0, 1};
    RangedValue chromaticity{100, 0, 100, 0, 1};
    RangedValue total_amount{0, -50, 50, 0.5f, 1.5f};
    std::vector<PatchState> damage_types;  // identified by their id
};

struct FilmDamage : FilmDamageSettings {
    mutable std::recursive_mutex mutex;

    // The defaults, with the built-in damage types (builtin_damage_types()).
    FilmDamage();
    // A fresh lock and an empty list, then an assignment from `other`.
    FilmDamage(const FilmDamage& other);
    // Every member but the lock, under both records' locks.
    FilmDamage& operator=(const FilmDamage& other);
    ~FilmDamage() = default;

    // A copy of the damage types, taken under the lock.
    std::vector<PatchState> get_damage_types() const;
    // Replaces the first entry with the same id (every field), or appends.
    void set_damage_type(const PatchState& state);
    std::size_t damage_type_count() const;

    // Tolerant equality, under both locks: equal period, length and
    // period_jitter; nearly equal opacity, chromaticity and total_amount
    // (this record's tolerances); and every damage type of this record has
    // an equal one (the first with its id) in `other`. Types of `other` that
    // this record lacks are not looked at. present, enabled, amount_jitter
    // and freeze are not compared.
    bool operator==(const FilmDamage& other) const;

    // "enabled", "opacity", "chromaticity", "total_amount", "period",
    // "length", "period_jitter", "damage_types", then "amount_jitter" (2) and
    // "freeze" (3). Loading reads "period_jitter" last and takes false when
    // it is missing or not a bool; "damage_types" resizes the list to the
    // array and loads each entry's saved members over what it held.
    template <class Archive>
    void save(Archive& archive, std::uint32_t version) const;
    template <class Archive>
    void load(Archive& archive, std::uint32_t version);
};

}  // namespace velotone::states
