/*
 * Maps slider values onto kernel ranges and gives them their JSON form, watching during loads for
 * ranges that change direction. The mappings share one division helper that guards against an
 * empty range. On load, each slider reports its old and new range to the innermost TurnedRanges of
 * the thread; constructor and destructor maintain these as a stack.
 */
#include "states/ranged_value.h"

#include <cmath>

#include "states/bloom.h"
#include "states/json_archive.h"

namespace velotone {

namespace {

// Ranges come from saved States and profile lists, so an empty slider range
// (max == min) is possible; it gives position 0 so that the mappers land on
// their low end instead of passing an infinity or NaN on to kernels.
float unit_position(float numerator, float min, float max) {
    const float span = max - min;
    if (span == 0.0f) return 0.0f;
    return numerator / span;
}

float inverted_half(float value, float min, float max) {
    // Without this check unit_position would return 0 for an empty range and the formula would
    // give 1 instead of 0.5.
    if (max == min) return 0.5f;
    return (1.0f - unit_position(value - min, min, max)) * 0.5f + 0.5f;
}

}  // namespace

float map_param_range(const states::RangedValue& r, bool inverted) {
    // With value 25 in [0, 100] and kernel range [2, 10], t is 0.25 and the result 4; inverted, t
    // is 0.75 and the result 8.
    const float t =
        inverted ? unit_position(r.max - r.value, r.min, r.max) : unit_position(r.value - r.min, r.min, r.max);
    return (r.high - r.low) * t + r.low;
}

float normalize_param_range(const states::RangedValue& r) {
    return unit_position(r.value - r.min, r.min, r.max) + r.min;
}

float map_param_quadratic(const states::RangedValue& r) {
    // For value 50 in [0, 100], x is 0.5 and the result 0.03 + 0.34 + 0.2 = 0.57.
    const float x = normalize_param_range(r);
    return (x * x * 0.12f + x * 0.68f) + 0.2f;
}

float normalize_param_inverted_half(const states::RangedValue& r) { return inverted_half(r.value, r.min, r.max); }

float normalize_param_inverted_half(const states::RangedTriple& r) { return inverted_half(r.value, r.min, r.max); }

float map_param_range_x12(const states::BloomGlow& glow) { return map_param_range(glow.diffusion_amount) * 12.0f; }

float map_param_range_x36(const states::Bloom& bloom) { return map_param_range(bloom.bloom.diffusion_amount) * 36.0f; }

}  // namespace velotone

namespace velotone::states {

bool RangedValue::nearly_equal(const RangedValue& left, const RangedValue& right) {
    // With high 1 and max 100 the tolerance is 0.005; as it comes from the left operand alone,
    // swapping the operands can change the answer.
    const float tolerance = std::fabs(left.high / left.max * 0.5f);
    return std::fabs(left.value - right.value) < tolerance && std::fabs(left.max - right.max) < tolerance &&
           std::fabs(left.min - right.min) < tolerance;
}

namespace {

thread_local TurnedRanges* current_turned_ranges = nullptr;

template <class Archive>
void serialize_slider(Archive& archive, float& value, float& min, float& max) {
    // Copied first because a load overwrites min and max in place.
    const float record_min = min, record_max = max;
    archive(cereal::make_nvp("value", value), cereal::make_nvp("min", min), cereal::make_nvp("max", max));
    if constexpr (Archive::is_loading::value) TurnedRanges::note(record_min, record_max, min, max);
}

}  // namespace

// Remembers the enclosing counter so that the destructor can restore it; nested counters must
// therefore end in reverse order, and an inner count is not added to the outer one.
TurnedRanges::TurnedRanges() : previous_(current_turned_ranges) { current_turned_ranges = this; }

TurnedRanges::~TurnedRanges() { current_turned_ranges = previous_; }

void TurnedRanges::note(float record_min, float record_max, float min, float max) {
    // A record range of 0 to 100 loaded as 100 to 0 counts; an empty range is treated as running
    // upwards. With no live counter nothing is recorded.
    if (current_turned_ranges && (record_min <= record_max) != (min <= max)) ++current_turned_ranges->count_;
}

template <class Archive>
void RangedValue::serialize(Archive& archive) {
    serialize_slider(archive, value, min, max);
}

template <class Archive>
void RangedTriple::serialize(Archive& archive) {
    serialize_slider(archive, value, min, max);
}

VELOTONE_JSON_SERIALIZE_HOOK(RangedValue);
VELOTONE_JSON_SERIALIZE_HOOK(RangedTriple);

}  // namespace velotone::states
