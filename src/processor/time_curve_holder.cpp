/*
 * Steps random curves and turns their values into the breath, weave and damage fields of the State
 * passed in. Each update first puts the current settings into the curves, making them on the first
 * call, and only then lets the animate methods read them. The curves keep their position between
 * updates, so the mutex is held throughout and concurrent calls run one after another.
 */
#include "processor/time_curve_holder.h"

#include <algorithm>
#include <cmath>

namespace velotone {

namespace {

// Bounds and start value of every damage curve: a factor around 1.
constexpr float damage_low = -0.5f;
constexpr float damage_high = 1.3f;
constexpr float damage_start = 1.0f;

}  // namespace

void TimeCurveHolder::set_curve(Slot slot, int32_t period, int32_t length, float amplitude) {
    auto& curve = curves_[slot];
    if (curve)
        curve->update(period, length, -amplitude, amplitude);
    else
        curve = std::make_unique<RandomTimeCurve>(period, length, false, -amplitude, amplitude, 0.0f);
}

// The first call fixes the number of curves, at least one so that animate_damage has a curve to
// index. If the type count grows later, no curve is added and the types share.
void TimeCurveHolder::update_damage_curves(const states::FilmDamage& damage) {
    if (damage_curves_.empty()) {
        const std::size_t count = std::max<std::size_t>(damage.damage_type_count(), 1);
        for (std::size_t i = 0; i < count; ++i)
            damage_curves_.push_back(std::make_unique<RandomTimeCurve>(
                damage.period, damage.length, damage.period_jitter, damage_low, damage_high, damage_start));
        return;
    }
    for (auto& curve : damage_curves_)
        curve->update(damage.period, damage.length, damage.period_jitter, damage_low, damage_high);
}

void TimeCurveHolder::update(State& state) {
    std::lock_guard lock(mutex_);
    const states::FilmBreath& breath = state.film_breath;
    const states::GateWeave& weave = state.gate_weave;

    // Every slot must be filled before the animate calls below, which dereference the curves
    // without a null check.
    set_curve(breath_exposure, breath.period, breath.length, map_param_range(breath.exposure.impact));
    update_damage_curves(state.film_damage);
    set_curve(breath_contrast, breath.period, breath.length, map_param_range(breath.contrast.impact));
    const float color = map_param_range(breath.color.impact);
    for (Slot slot : {breath_yellow, breath_magenta, breath_cyan}) set_curve(slot, breath.period, breath.length, color);
    set_curve(weave_x, weave.period, weave.length, map_param_range(weave.translate_curve_x.impact));
    set_curve(weave_y, weave.period, weave.length, map_param_range(weave.translate_curve_y.impact));
    set_curve(weave_rotation, weave.period, weave.length, map_param_range(weave.rotate.impact));

    const float opacity = map_param_range(state.output.opacity);
    const float breath_impact = breath.enabled ? map_param_range(breath.impact) : 0.0f;
    // Opacity scales weave and damage but not breath: a mapped weave impact of 0.5 at opacity 0.5
    // gives 0.25.
    const float weave_impact = weave.enabled ? map_param_range(weave.impact) * opacity : 0.0f;
    const float damage_impact = state.film_damage.enabled ? opacity : 0.0f;

    animate_breath(state, breath_impact);
    animate_gate_weave(state, weave_impact);
    // While damage is off or frozen its curves do not advance and the State keeps its amount
    // factors.
    if (state.film_damage.enabled && !state.film_damage.freeze) animate_damage(state, damage_impact);
}

// The print's exposure and tonal contrast and the colour head's filtration
// wander with the breath curves: added to the user's values while the tool
// they belong to is on, standing alone while only film breath is on, and
// reset (without advancing the curves) otherwise.
void TimeCurveHolder::animate_breath(State& state, float impact) {
    states::Print& print = state.print_options;
    const bool breathing = state.film_breath.enabled;
    if (print.enabled || breathing) {
        const float exposure = curves_[breath_exposure]->next() * impact;
        const float contrast = curves_[breath_contrast]->next() * impact;
        // With a user exposure of 0.5, a curve value of 0.2 and an impact of 0.5, this gives 0.6
        // with print enabled and 0.1 with breath alone. With breath off the impact is 0, so the
        // user's value stays.
        print.exposure = print.enabled ? print.exposure + exposure : exposure;
        print.tonal_contrast.value = print.enabled ? print.tonal_contrast.value + contrast : contrast;
    } else {
        print.exposure = default_state_.print_options.exposure;
        print.tonal_contrast.value = default_state_.print_options.tonal_contrast.value;
    }

    states::ColorHead& head = print.color_head;
    if (head.enabled || breathing) {
        const bool add = head.enabled;
        for (auto [slot, value] :
             {std::pair{breath_yellow, &head.yellow.value}, std::pair{breath_magenta, &head.magenta.value},
              std::pair{breath_cyan, &head.cyan.value}}) {
            const float offset = curves_[slot]->next() * impact;
            *value = add ? *value + offset : offset;
        }
    } else {
        // Resets the whole colour head, not just the three animated values.
        head = default_state_.print_options.color_head;
    }
}

// The curves advance even while weave is off; the offsets are then zeroed at the end.
void TimeCurveHolder::animate_gate_weave(State& state, float impact) {
    states::GateWeave& weave = state.gate_weave;
    weave.translate_x = curves_[weave_x]->next() * impact;
    weave.translate_y = curves_[weave_y]->next() * impact;
    weave.angle = curves_[weave_rotation]->next() * impact;
    if (weave.enabled && weave.auto_zoom) {
        // Zoom in just enough to hide the frame edges the largest excursion
        // of the curves would show.
        const float mx = curves_[weave_x]->get_max(), my = curves_[weave_y]->get_max();
        const float mr = curves_[weave_rotation]->get_max();
        // Uses the curves' maxima, not this frame's offsets, so the zoom does not follow the
        // weave. Maxima of 0.04 and 0.01 give s = 0.2; with no rotation and an impact of 0.5 the
        // scale is 1 / 1.1, about 0.91.
        const float s = std::sqrt(std::max(std::fabs(mx), std::fabs(my)));
        const float r = std::fabs(std::tan(std::fabs(mr)));
        weave.scale = 1.0f / (std::max(r, s) * impact + 1.0f);
        return;
    }
    weave.scale = 1.0f;
    if (!weave.enabled) weave.translate_x = weave.translate_y = weave.angle = 0.0f;
}

// Each damage type's amount factor, in [0.01, 1]; the types share the
// damage curves in turn when there are more types than curves.
void TimeCurveHolder::animate_damage(State& state, float impact) {
    states::FilmDamage& damage = state.film_damage;
    std::size_t curve = 0;
    for (states::PatchState type : damage.get_damage_types()) {
        float factor = 1.0f;
        if (damage.amount_jitter) {
            // A period below 2 gives the full amount without advancing the curve. Otherwise a
            // value of 1.2 at an impact of 0.5 gives 0.6, and a negative value is raised to 0.01
            // below.
            factor = damage.period < 2 ? 1.0f : damage_curves_[curve]->next() * impact;
            factor = std::clamp(factor, 0.01f, 1.0f);
        }
        type.amount_factor = factor;
        // The loop variable is a copy, so the factor reaches the State only through this call.
        damage.set_damage_type(type);
        // With two curves, three types use curves 0, 1 and 0.
        curve = curve + 1 == damage_curves_.size() ? 0 : curve + 1;
    }
}

}  // namespace velotone
