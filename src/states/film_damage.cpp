/*
 * Implements the film damage record: locked copying, comparison and damage-type access, and its
 * JSON form. Damage types are matched by id, both when one is replaced and when two records are
 * compared. Saving and loading share two helpers and differ in where they handle period_jitter.
 */
#include "states/film_damage.h"

#include <algorithm>

#include "states/damage_types.h"
#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

// The assignment copies the shared built-in list, so edits to this record never reach the
// built-ins.
FilmDamage::FilmDamage() { damage_types = builtin_damage_types(); }

// The base is default-constructed on purpose: copying it in the initialiser would read `other`
// before its lock is held. The assignment then copies under both locks.
FilmDamage::FilmDamage(const FilmDamage& other) : FilmDamageSettings() { *this = other; }

FilmDamage& FilmDamage::operator=(const FilmDamage& other) {
    if (this == &other) return *this;
    std::scoped_lock lock(mutex, other.mutex);
    // Copies the settings base as a whole, so a setting added there is covered automatically. The
    // mutex sits in the derived class because it cannot be copied.
    FilmDamageSettings::operator=(other);
    return *this;
}

std::vector<PatchState> FilmDamage::get_damage_types() const {
    std::lock_guard lock(mutex);
    return damage_types;
}

void FilmDamage::set_damage_type(const PatchState& state) {
    std::lock_guard lock(mutex);
    const auto found = std::find_if(damage_types.begin(), damage_types.end(),
                                    [&](const PatchState& entry) { return entry.id == state.id; });
    if (found != damage_types.end())
        *found = state;
    else
        damage_types.push_back(state);
}

std::size_t FilmDamage::damage_type_count() const {
    std::lock_guard lock(mutex);
    return damage_types.size();
}

bool FilmDamage::operator==(const FilmDamage& other) const {
    // Comparing a record with itself locks one mutex twice, which works because it is recursive.
    std::scoped_lock lock(mutex, other.mutex);
    if (period != other.period || length != other.length || period_jitter != other.period_jitter) return false;
    if (!RangedValue::nearly_equal(opacity, other.opacity) ||
        !RangedValue::nearly_equal(chromaticity, other.chromaticity) ||
        !RangedValue::nearly_equal(total_amount, other.total_amount))
        return false;
    // The check runs one way. If this record holds only Dust and `other` holds an equal Dust plus
    // Hair, the result is true; with the operands swapped, Hair finds no match and it is false.
    return std::all_of(damage_types.begin(), damage_types.end(), [&](const PatchState& entry) {
        const auto match = std::find_if(other.damage_types.begin(), other.damage_types.end(),
                                        [&](const PatchState& candidate) { return candidate.id == entry.id; });
        return match != other.damage_types.end() && entry == *match;
    });
}

namespace {

// The record type is a template parameter so that save can pass a const record and load a mutable
// one.
template <class Archive, class FilmDamageRecord>
void serialize_settings(Archive& archive, FilmDamageRecord& damage) {
    archive(make_nvp("enabled", damage.enabled), make_nvp("opacity", damage.opacity),
            make_nvp("chromaticity", damage.chromaticity), make_nvp("total_amount", damage.total_amount),
            make_nvp("period", damage.period), make_nvp("length", damage.length));
}

template <class Archive, class FilmDamageRecord>
void serialize_later_members(Archive& archive, FilmDamageRecord& damage, std::uint32_t version) {
    archive(make_nvp("damage_types", damage.damage_types));
    if (version >= 2) archive(make_nvp("amount_jitter", damage.amount_jitter));
    if (version >= 3) archive(make_nvp("freeze", damage.freeze));
}

}  // namespace

template <class Archive>
void FilmDamage::save(Archive& archive, std::uint32_t version) const {
    serialize_settings(archive, *this);
    archive(make_nvp("period_jitter", period_jitter));
    serialize_later_members(archive, *this, version);
}

template <class Archive>
void FilmDamage::load(Archive& archive, std::uint32_t version) {
    serialize_settings(archive, *this);
    serialize_later_members(archive, *this, version);
    try {
        // Reading by key name lets this come after keys that save writes later. Only this read is
        // guarded; an exception from the reads above leaves load.
        archive(make_nvp("period_jitter", period_jitter));
    } catch (const cereal::Exception&) {
        // Set explicitly because the member's default is true.
        period_jitter = false;
    }
}

VELOTONE_JSON_VERSIONED_HOOKS(FilmDamage);

}  // namespace velotone::states
