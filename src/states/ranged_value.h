#pragma once

namespace velotone::states {

// A tool setting in slider units with its slider range [min, max] and the
// kernel range [low, high] that min and max stand for. low and high are
// fixed by the owning record and never saved. Ranges may be reversed.
struct RangedValue {
    float value = 0.0f;
    float min = 0.0f;
    float max = 0.0f;
    float low = 0.0f;
    float high = 0.0f;

    float get() const { return value; }

    // JSON form: {"value", "min", "max"}; low and high are never written or
    // read, so a loaded value keeps the kernel range its record gave it.
    template <class Archive>
    void serialize(Archive& archive);

    // Tolerant comparison used by record equality: the tolerance is
    // |high / max * 0.5| of the left operand; value, max and min must each
    // differ by strictly less. NaN anywhere gives false.
    static bool nearly_equal(const RangedValue& left, const RangedValue& right);
};

// A value with its slider range and no kernel range.
struct RangedTriple {
    float value = 0.0f;
    float min = 0.0f;
    float max = 0.0f;

    // JSON form: {"value", "min", "max"}.
    template <class Archive>
    void serialize(Archive& archive);
};

// While it lives, counts the slider ranges loaded on its thread that the
// load turned round: min above max where the record's own range runs
// upwards (or below it, for the one record whose slider runs downwards).
// The preset list reader refuses a preset that holds such a range.
class TurnedRanges {
public:
    TurnedRanges();
    ~TurnedRanges();
    TurnedRanges(const TurnedRanges&) = delete;
    TurnedRanges& operator=(const TurnedRanges&) = delete;

    int count() const { return count_; }
    // Called by the loads of RangedValue and RangedTriple with the range
    // the record held before and the one loaded.
    static void note(float record_min, float record_max, float min, float max);

private:
    TurnedRanges* previous_;
    int count_ = 0;
};

struct Bloom;
struct BloomGlow;

}  // namespace velotone::states

namespace velotone {

// Linear map of [min, max] onto [low, high] (inverted: max onto low), not
// clamped. An empty slider range (max == min) maps to low.
float map_param_range(const states::RangedValue& ranged, bool inverted = false);
// (value - min) / (max - min) + min; min when the range is empty.
float normalize_param_range(const states::RangedValue& ranged);
// x = normalize_param_range; 0.12 x^2 + 0.68 x + 0.2.
float map_param_quadratic(const states::RangedValue& ranged);
// (1 - (value - min) / (max - min)) * 0.5 + 0.5; 0.5 when the range is empty.
float normalize_param_inverted_half(const states::RangedValue& ranged);
float normalize_param_inverted_half(const states::RangedTriple& ranged);

// 12 x map_param_range of the glow's diffusion amount.
float map_param_range_x12(const states::BloomGlow& glow);
// 36 x map_param_range of the bloom record's glow diffusion amount.
float map_param_range_x36(const states::Bloom& bloom);

}  // namespace velotone
