// The tool profile lists the plug-in's bundle carries (this program's bundle
// folder holds a copy): each reads completely, names its profiles and its
// default, and keeps every setting within its slider's range.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "states/profile_list.h"
#include "states/state.h"

namespace velotone::testing {
namespace {

// The value lies in the default record's slider range, and the profile's
// range (which the file carries for some settings) is that range.
template <class Setting>
void expect_within(const Setting& setting, const Setting& defaults, const char* what) {
    // Names the setting in each failure below, as the helper's own line is the same for every
    // setting.
    SCOPED_TRACE(what);
    // A range may be stored with its ends reversed, so they are sorted before the value is
    // compared. A range from 10 to 0 accepts 4 just as one from 0 to 10 does.
    const float low = std::min(defaults.min, defaults.max), high = std::max(defaults.min, defaults.max);
    EXPECT_GE(setting.value, low);
    EXPECT_LE(setting.value, high);
    // The ends are compared as stored, not sorted: a profile with the same range turned round
    // fails.
    EXPECT_EQ(setting.min, defaults.min);
    EXPECT_EQ(setting.max, defaults.max);
}

// One overload per record type; check_list reaches the right one through the type of the profile.
// The second argument is a default State, and r is the same record inside it, which supplies the
// ranges.
void check(const states::Grain& g, const State& d) {
    const states::Grain& r = d.grain_options;
    expect_within(g.scale, r.scale, "scale");
    expect_within(g.amount, r.amount, "amount");
    expect_within(g.resolution_factor, r.resolution_factor, "resolution_factor");
    expect_within(g.shadows, r.shadows, "shadows");
    expect_within(g.midtones, r.midtones, "midtones");
    expect_within(g.highlights, r.highlights, "highlights");
    expect_within(g.color, r.color, "color");
    // These two are choices without a slider range, so the limit is written out: only 0 and 1
    // pass.
    EXPECT_LE(g.resolution_type, 1u);
    EXPECT_LE(g.type, 1u);
}
void check(const states::Halation& h, const State& d) {
    const states::Halation& r = d.halation_options;
    expect_within(h.exposure.low, r.exposure.low, "low");
    expect_within(h.exposure.high, r.exposure.high, "high");
    // The two ends have separate ranges, so each can be within its own while low lies above high;
    // this compares them with each other.
    EXPECT_LE(h.exposure.low.value, h.exposure.high.value);
    expect_within(h.local_diffusion, r.local_diffusion, "local_diffusion");
    expect_within(h.hue, r.hue, "hue");
    expect_within(h.power, r.power, "power");
    expect_within(h.smoothness, r.smoothness, "smoothness");
    expect_within(h.blue_compensation, r.blue_compensation, "blue_compensation");
    expect_within(h.global_diffusion, r.global_diffusion, "global_diffusion");
    expect_within(h.opacity, r.opacity, "opacity");
}
void check(const states::Bloom& b, const State& d) {
    const states::Bloom& r = d.bloom_options;
    expect_within(b.bloom.thresholds, r.bloom.thresholds, "thresholds");
    expect_within(b.bloom.diffusion_amount, r.bloom.diffusion_amount, "diffusion_amount");
    expect_within(b.bloom.brightness_amplify, r.bloom.brightness_amplify, "brightness_amplify");
    expect_within(b.falloff, r.falloff, "falloff");
    expect_within(b.edges_mask.details_radius, r.edges_mask.details_radius, "details_radius");
    expect_within(b.lights_mask_level, r.lights_mask_level, "lights_mask_level");
    expect_within(b.saturation, r.saturation, "saturation");
    expect_within(b.impact, r.impact, "impact");
}
void check(const states::FilmBreath& b, const State& d) {
    const states::FilmBreath& r = d.film_breath;
    EXPECT_GE(b.period, 1);
    EXPECT_LE(b.period, 120);
    // The length has to cover at least one period: with a period of 24, a length of 24 passes and
    // 23 fails.
    EXPECT_GE(b.length, b.period);
    expect_within(b.exposure.impact, r.exposure.impact, "exposure");
    expect_within(b.contrast.impact, r.contrast.impact, "contrast");
    expect_within(b.color.impact, r.color.impact, "color");
    expect_within(b.impact, r.impact, "impact");
}
void check(const states::GateWeave& w, const State& d) {
    const states::GateWeave& r = d.gate_weave;
    EXPECT_GE(w.period, 1);
    EXPECT_LE(w.period, 120);
    expect_within(w.translate_curve_x.impact, r.translate_curve_x.impact, "translate_curve_x");
    expect_within(w.translate_curve_y.impact, r.translate_curve_y.impact, "translate_curve_y");
    expect_within(w.rotate.impact, r.rotate.impact, "rotate");
    expect_within(w.impact, r.impact, "impact");
    // Every listed profile has to leave the scale at exactly 1; no range is consulted.
    EXPECT_EQ(w.scale, 1.0f);
}
void check(const states::FilmDamage& f, const State& d) {
    const states::FilmDamage& r = d.film_damage;
    EXPECT_GE(f.period, 1);
    // The upper limit is the default record's length, not the fixed 120 used for breath and weave.
    EXPECT_LE(f.period, r.length);
    expect_within(f.opacity, r.opacity, "opacity");
    expect_within(f.chromaticity, r.chromaticity, "chromaticity");
    expect_within(f.total_amount, r.total_amount, "total_amount");
    // ASSERT, because the loop reads both lists with one index and would run past the end of a
    // shorter default list. It leaves only this function; check_list goes on with the next
    // profile.
    ASSERT_EQ(f.damage_types.size(), r.damage_types.size()) << "every damage type, in the repository's order";
    for (std::size_t i = 0; i < f.damage_types.size(); ++i) {
        const states::PatchState& type = f.damage_types[i];
        const states::PatchState& defaults = r.damage_types[i];
        SCOPED_TRACE(type.id);
        // Matching id and name at each position proves the order, and makes sure the ranges below
        // belong to the same damage type.
        EXPECT_EQ(type.id, defaults.id);
        EXPECT_EQ(type.name, defaults.name);
        expect_within(type.amount, defaults.amount, "amount");
        expect_within(type.scale, defaults.scale, "scale");
        expect_within(type.size_balance, defaults.size_balance, "size_balance");
        expect_within(type.negative_balance, defaults.negative_balance, "negative_balance");
    }
}

// Record selects both the repository and the check overload. A new overload has to be declared
// above this template: a later one would not be found, since argument-dependent lookup does not
// search this namespace.
template <class Record>
void check_list() {
    const auto& repository = states::profile_repository<Record>();
    // The list is expected under key -1. ASSERT, since everything after it needs that entry.
    ASSERT_EQ(repository.count(-1), 1u);
    const auto& list = repository.at(-1);
    SCOPED_TRACE(list.name);
    EXPECT_GE(list.profiles.size(), 4u);
    EXPECT_EQ(list.id_index.size(), list.profiles.size()) << "read completely, ids unique";
    std::set<std::string> names, ids;
    for (const auto& item : list.profiles) {
        SCOPED_TRACE(item.id);
        EXPECT_FALSE(item.id.empty());
        EXPECT_FALSE(item.name.empty());
        // insert reports false in second when the name is already in the set, so a repeated name
        // fails at its second appearance.
        EXPECT_TRUE(names.insert(item.name).second) << "names are unique";
        ids.insert(item.id);
        // A newly built State supplies the defaults, so no profile can affect the ranges used for
        // another.
        check(item.profile, State{});
    }
    // Checked after the loop, which fills ids. A set counts an id as 0 or 1, so this fails exactly
    // when the default names no listed profile.
    EXPECT_EQ(ids.count(list.default_id), 1u) << "the default is listed";
}

// A further record type needs its own check overload as well as a line here.
TEST(BundleProfileLists, AreCompleteAndWithinTheSlidersRanges) {
    check_list<states::Grain>();
    check_list<states::Halation>();
    check_list<states::Bloom>();
    check_list<states::FilmBreath>();
    check_list<states::GateWeave>();
    check_list<states::FilmDamage>();
}

}  // namespace
}  // namespace velotone::testing
