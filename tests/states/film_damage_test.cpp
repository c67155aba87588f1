/*
 * Fixes the defaults, copying and equality of the FilmDamage and Overscan states. Equality is
 * looser than identity in both: it allows small float differences and skips some fields, so the
 * copy tests check those fields one by one instead of relying on ==. The equality tests are tables
 * of small edits, applied to a copy of a default state and compared with the untouched one.
 */
#include "states/film_damage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "states/damage_types.h"
#include "states/overscan.h"

namespace velotone::states {
namespace {

std::vector<std::string> ids_of(const FilmDamage& damage) {
    std::vector<std::string> ids;
    for (const auto& type : damage.get_damage_types()) ids.push_back(type.id);
    return ids;
}

TEST(FilmDamage, DefaultsListTheBuiltInDamageTypes) {
    const FilmDamage damage;
    EXPECT_TRUE(damage.present);
    EXPECT_FALSE(damage.enabled);
    EXPECT_EQ(damage.period, 1);
    EXPECT_EQ(damage.length, 120);
    EXPECT_TRUE(damage.period_jitter);
    EXPECT_TRUE(damage.amount_jitter);
    EXPECT_FALSE(damage.freeze);
    EXPECT_EQ(ids_of(damage), (std::vector<std::string>{"dust", "hair", "scratches"}));
    for (const auto& type : damage.damage_types) {
        EXPECT_TRUE(type.enabled);
        EXPECT_EQ(type.amount_factor, 1.0f);
        EXPECT_EQ(type.reference_width, 3840u);
    }
    const PatchState& scratches = damage.damage_types[2];
    EXPECT_EQ(scratches.name, "Scratches");
    EXPECT_EQ(scratches.amount.value, 2.0f);
    EXPECT_EQ(scratches.size_balance.value, 25.0f);
    EXPECT_EQ(scratches.scale.value, 20.0f);
    EXPECT_EQ(scratches.scale.high, 1.0f);
    EXPECT_TRUE(scratches.placement_switches.random_scale_y && scratches.placement_switches.random_scale_x);
    EXPECT_FALSE(scratches.placement_switches.random_perspective || scratches.placement_switches.random_rotation);
    // A new entry and dust differ in name and id only.
    PatchState dust = builtin_damage_types()[0];
    dust.name.clear();
    dust.id.clear();
    EXPECT_EQ(dust, PatchState{});
}

// The id decides. A known id overwrites its entry in place, keeping count and order, while an
// unknown one goes to the end of the list.
TEST(FilmDamage, SetDamageTypeReplacesByIdOrAppends) {
    FilmDamage damage;
    PatchState hair = damage.damage_types[1];
    hair.name = "Long hair";
    hair.amount_factor = 0.25f;
    hair.placement_switches.random_scale_x = false;
    damage.set_damage_type(hair);
    ASSERT_EQ(damage.damage_type_count(), 3u);
    EXPECT_EQ(damage.damage_types[1].name, "Long hair");
    EXPECT_EQ(damage.damage_types[1].amount_factor, 0.25f);
    EXPECT_FALSE(damage.damage_types[1].placement_switches.random_scale_x);

    PatchState mould;
    mould.id = "mould";
    damage.set_damage_type(mould);
    EXPECT_EQ(ids_of(damage), (std::vector<std::string>{"dust", "hair", "scratches", "mould"}));
}

TEST(FilmDamage, CopiesAssignmentsAndTheirLocks) {
    FilmDamage source;
    source.enabled = true;
    source.present = false;
    source.damage_types.pop_back();
    const FilmDamage copy(source);
    // These two are checked directly because the comparison below ignores them and would pass even
    // if they were not copied.
    EXPECT_TRUE(copy.enabled);
    EXPECT_FALSE(copy.present);
    EXPECT_EQ(ids_of(copy), (std::vector<std::string>{"dust", "hair"}));
    EXPECT_TRUE(copy == source);

    FilmDamage target;
    target = source;
    EXPECT_EQ(ids_of(target), ids_of(source));
    // Self-assignment must keep both entries; emptying the list before copying from it would lose
    // them.
    target = target;
    EXPECT_EQ(target.damage_type_count(), 2u);

    // The lock is recursive: a thread holding it may still assign and compare.
    std::lock_guard held(target.mutex);
    target = source;
    EXPECT_TRUE(target == source);

    // get_damage_types hands out a copy.
    auto types = source.get_damage_types();
    // Changing the returned list must not reach the state, so callers can go through it without
    // holding the lock.
    types[0].id = "changed";
    EXPECT_EQ(source.damage_types[0].id, "dust");
}

TEST(FilmDamage, EqualityIsTolerantAndLooksUpTheLeftTypesOnTheRight) {
    const FilmDamage base;
    struct Case {
        const char* what;
        void (*change)(FilmDamage&);
        bool equal;
    };
    // Types are matched by id, which is why reordering or renaming them changes nothing, while a
    // different amount does. NaN fails any tolerance test, so a state with a NaN opacity is
    // unequal even to an identical copy.
    const Case cases[] = {
        {"total amount within its tolerance 0.015", [](FilmDamage& d) { d.total_amount.value += 0.01f; }, true},
        {"total amount beyond it", [](FilmDamage& d) { d.total_amount.value += 0.02f; }, false},
        {"enabled, freeze and amount jitter are not compared",
         [](FilmDamage& d) {
             d.enabled = true;
             d.freeze = true;
             d.amount_jitter = false;
             d.present = false;
         },
         true},
        {"period", [](FilmDamage& d) { d.period = 2; }, false},
        {"period jitter", [](FilmDamage& d) { d.period_jitter = false; }, false},
        {"a damage type's name", [](FilmDamage& d) { d.damage_types[0].name = "Grit"; }, true},
        {"a damage type's amount", [](FilmDamage& d) { d.damage_types[2].amount.value += 1; }, false},
        {"reordered types", [](FilmDamage& d) { std::swap(d.damage_types[0], d.damage_types[2]); }, true},
        {"a NaN opacity", [](FilmDamage& d) { d.opacity.value = NAN; }, false},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps the edits from adding up.
        FilmDamage changed = base;
        c.change(changed);
        EXPECT_EQ(changed == base, c.equal) << c.what;
    }

    FilmDamage dust_only;
    dust_only.damage_types.resize(1);
    FilmDamage dust_and_hair;
    dust_and_hair.damage_types.resize(2);
    // The comparison is not symmetric. Dust on the left is found on the right, so the states are
    // equal, but the other way round hair has no partner. An empty left list has nothing to look
    // up and matches any list. A caller that must notice added types has to mind the order of the
    // operands.
    EXPECT_TRUE(dust_only == dust_and_hair);
    EXPECT_FALSE(dust_and_hair == dust_only);
    FilmDamage empty;
    empty.damage_types.clear();
    EXPECT_TRUE(empty == base);
}

TEST(Overscan, DefaultsAndTolerantEquality) {
    const Overscan base;
    EXPECT_TRUE(base.present);
    EXPECT_FALSE(base.enabled);
    EXPECT_EQ(base.id, "film_gates_academy_super_35mm_137");
    EXPECT_EQ(base.gate_shape_id, "film_gate_neat_normal");
    EXPECT_EQ(base.lens_zoom.high, 0.5f);

    struct Case {
        const char* what;
        void (*change)(Overscan&);
        bool equal;
    };
    // Tolerances differ by field: exposure may move by 0.0005, while 0.00002 already counts for
    // lens zoom. For ranged parameters the value is compared and the limits are not, so a change
    // to scale.max or offset_x.low goes unnoticed.
    const Case cases[] = {
        {"exposure by 0.0005", [](Overscan& o) { o.exposure += 0.0005f; }, true},
        {"exposure by 0.002", [](Overscan& o) { o.exposure += 0.002f; }, false},
        {"lens zoom by 0.00002", [](Overscan& o) { o.lens_zoom.value -= 0.00002f; }, false},
        {"gate defocus by 0.000005", [](Overscan& o) { o.gate_defocus.value += 0.000005f; }, true},
        {"enabled and ranges are not compared",
         [](Overscan& o) {
             o.enabled = true;
             o.scale.max = 50;
             o.offset_x.low = 3;
         },
         true},
        {"gate shape", [](Overscan& o) { o.gate_shape_id = "film_gate_neat_sharp"; }, false},
        {"perforation mode", [](Overscan& o) { o.perforation_mode = 2; }, false},
        {"flip", [](Overscan& o) { o.flip = true; }, false},
        {"NaN offset", [](Overscan& o) { o.offset_y.value = NAN; }, false},
    };
    for (const auto& c : cases) {
        Overscan changed = base;
        c.change(changed);
        EXPECT_EQ(changed == base, c.equal) << c.what;
    }

    Overscan copy(base);
    copy.enabled = true;
    Overscan assigned;
    assigned = copy;
    // Equality ignores enabled, so this line is what proves that the flag passed through both the
    // copy and the assignment. For the same reason the state still equals base at the end,
    // although base is disabled.
    EXPECT_TRUE(assigned.enabled);
    assigned = assigned;
    EXPECT_TRUE(assigned == base);
}

}  // namespace
}  // namespace velotone::states
