#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <vector>

#include "processor/random_time_curve.h"
#include "states/state.h"

namespace velotone {

// The random time curves of one effect instance: film breath (print
// exposure, contrast and the colour head's yellow, magenta and cyan), gate
// weave (translation and rotation) and one curve per film-damage type.
// Once per render it brings the curves up to date with the tools' settings
// in the render State, advances them by one frame and writes the animated
// values into that same State (never into the parameter State, so nothing
// accumulates from frame to frame).
class TimeCurveHolder {
public:
    TimeCurveHolder() = default;

    void update(State& render_state);

private:
    enum Slot {
        breath_exposure,
        breath_contrast,
        breath_yellow,
        breath_magenta,
        breath_cyan,
        weave_x,
        weave_y,
        weave_rotation,
        slot_count
    };

    // Updates the curve in `slot` (or makes it, start value 0).
    void set_curve(Slot slot, int32_t period, int32_t length, float amplitude);
    void update_damage_curves(const states::FilmDamage& damage);
    void animate_breath(State& state, float impact);
    void animate_gate_weave(State& state, float impact);
    void animate_damage(State& state, float impact);

    std::array<std::unique_ptr<RandomTimeCurve>, slot_count> curves_;
    std::vector<std::unique_ptr<RandomTimeCurve>> damage_curves_;
    State default_state_;
    std::mutex mutex_;
};

}  // namespace velotone
