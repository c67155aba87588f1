/*
 * Copies, compares and serializes the overscan record. Copying and comparing hold the mutexes of
 * both records; serialize takes neither, so guarding a shared record there is up to the caller.
 */
#include "states/overscan.h"

#include <cmath>

#include "states/json_archive.h"

namespace velotone::states {

using cereal::make_nvp;

namespace {

// The test is strict, so a difference equal to the tolerance fails. Two equal infinities fail as
// well, since their difference is NaN.
bool values_within(const RangedValue& left, const RangedValue& right, float tolerance) {
    return std::fabs(left.value - right.value) < tolerance;
}

}  // namespace

Overscan::Overscan(const Overscan& other) : OverscanSettings() { *this = other; }

Overscan& Overscan::operator=(const Overscan& other) {
    if (this == &other) return *this;
    // Locks both without a fixed order and without deadlock, even if another thread assigns the
    // other way round.
    std::scoped_lock lock(mutex, other.mutex);
    // Copies the settings base only, which leaves the mutex out. A field added to that base is
    // copied here automatically, but operator== needs it added by hand.
    OverscanSettings::operator=(other);
    return *this;
}

bool Overscan::operator==(const Overscan& other) const {
    constexpr float value_tolerance = 1e-5f;
    // Comparing a record with itself names one mutex twice, which works because it is recursive.
    std::scoped_lock lock(mutex, other.mutex);
    return id == other.id && gate_shape_id == other.gate_shape_id &&
           values_within(scale, other.scale, value_tolerance) &&
           values_within(gate_defocus, other.gate_defocus, value_tolerance) &&
           values_within(lens_zoom, other.lens_zoom, value_tolerance) &&
           values_within(offset_x, other.offset_x, value_tolerance) &&
           values_within(offset_y, other.offset_y, value_tolerance) && std::fabs(exposure - other.exposure) < 0.001f &&
           static_gate == other.static_gate && perforation_mode == other.perforation_mode &&
           film_orientation == other.film_orientation && flip == other.flip;
}

template <class Archive>
void Overscan::serialize(Archive& archive, std::uint32_t version) {
    archive(make_nvp("enabled", enabled), make_nvp("id", id), make_nvp("gate_shape_id", gate_shape_id),
            make_nvp("scale", scale), make_nvp("gate_defocus", gate_defocus), make_nvp("exposure", exposure),
            make_nvp("static_gate", static_gate), make_nvp("perforation_mode", perforation_mode),
            make_nvp("flip", flip));
    if (version >= 2)
        archive(make_nvp("lens_zoom", lens_zoom), make_nvp("offset_x", offset_x), make_nvp("offset_y", offset_y),
                make_nvp("film_orientation", film_orientation));
}

VELOTONE_JSON_VERSIONED_SERIALIZE(Overscan);

}  // namespace velotone::states
