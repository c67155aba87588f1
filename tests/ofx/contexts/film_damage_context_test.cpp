// The film damage context: its global and per damage type parameters, its
// profiles (the plug-in's own list) and what it writes into the State.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/image.h"
#include "host/param_info.h"
#include "ofx/contexts/context_plugins.h"
#include "ofx/contexts/context_test_support.h"
#include "stages/damage/patch_cache.h"
#include "stages/damage/patch_engines.h"
#include "states/profile_list.h"
#include "states/state.h"

namespace velotone::testing {
namespace {

using host::ChangeReason;
using host::ParamValue;

// Spelled as in the parameter names; the State's ids for the same types are lower case, as in
// "dust".
const char* const type_names[] = {"Dust", "Hair", "Scratches"};
const char* const type_suffixes[] = {"_amount", "_scale", "_size_balance", "_negative_balance", "_enabled"};

// The parameters that show only while the preset selector stands at "custom": three types times
// five suffixes, such as filmDamageGroupDust_amount, plus three globals, 18 names in all.
std::vector<std::string> custom_page_params() {
    std::vector<std::string> names;
    for (const char* type : type_names) {
        for (const char* suffix : type_suffixes) names.push_back(std::string("filmDamageGroup") + type + suffix);
    }
    for (const char* global : {"filmDamageGlobalPeriod", "filmDamageGlobalOpacity", "filmDamageGlobalChromaticity"})
        names.push_back(global);
    return names;
}

// The result refers into `damage`, so the record passed in must outlive it. An unknown id fails
// the test but still returns the first type, which needs a list that is not empty.
const states::PatchState& damage_type(const states::FilmDamage& damage, const std::string& id) {
    for (const states::PatchState& type : damage.damage_types) {
        if (type.id == id) return type;
    }
    ADD_FAILURE() << "no damage type " << id;
    return damage.damage_types.front();
}

class FilmDamageContextTest : public InstanceTest {
public:
    void SetUp() override {
        InstanceTest::SetUp();
        // A pointer into the repository, not a copy: the references that profile() hands out point
        // at the repository's own records.
        list = &states::profile_repository<states::FilmDamage>().at(-1);
    }
    const states::FilmDamage& profile(const std::string& id) const { return listed_profile(*list, id); }

    const states::FilmDamageProfileList* list = nullptr;
};

TEST_F(FilmDamageContextTest, AFreshInstanceShowsTheDefaultProfileAndHidesTheCustomPage) {
    EXPECT_EQ(get<std::string>("filmDamageGlobalPresetSelector"), list->default_id);
    EXPECT_EQ(param("filmDamageGlobalPresetSelector").option_values.front(), "custom");
    for (const std::string& name : custom_page_params()) EXPECT_TRUE(param(name).secret) << name;
    for (const char* name :
         {"filmDamageGlobalPresetSelector", "amountImpactDamageGroup", "filmDamageAmountJitter", "filmDamageEnabled"})
        EXPECT_FALSE(param(name).secret) << name;

    // The expected defaults are read from the default profile itself, so a change to that
    // profile's numbers needs no change here. The amount parameter is an int while the record
    // holds a float, hence the cast.
    const states::PatchState& dust = damage_type(profile(list->default_id), "dust");
    EXPECT_EQ(std::get<int>(*param("filmDamageGroupDust_amount").default_value), int(dust.amount.value));
    EXPECT_EQ(std::get<double>(*param("filmDamageGroupDust_scale").default_value), dust.scale.value);

    set("filmDamageGlobalPresetSelector", std::string("custom"));
    for (const std::string& name : custom_page_params()) EXPECT_FALSE(param(name).secret) << name;
}

TEST_F(FilmDamageContextTest, CustomWritesEachDamageTypeFromItsParameters) {
    set("filmDamageGlobalPresetSelector", std::string("custom"));
    set("filmDamageGroupHair_amount", 9);
    set("filmDamageGroupHair_scale", 33.0);
    set("filmDamageGroupHair_negative_balance", 70.0);
    set("filmDamageGroupHair_size_balance", 20.0);
    set("filmDamageGroupHair_enabled", false);
    set("filmDamageGlobalPeriod", 4);
    set("filmDamageGlobalOpacity", 55.0);
    set("filmDamageGlobalChromaticity", 25.0);
    set("amountImpactDamageGroup", -10.0);
    // The numbers set above are whole and small enough for a float to hold exactly, so the double
    // parameters can be compared with the float fields by plain equality.
    const states::FilmDamage damage = assembled_state(*instance).film_damage;
    const states::PatchState& hair = damage_type(damage, "hair");
    EXPECT_EQ(hair.amount.value, 9.0f);
    EXPECT_EQ(hair.scale.value, 33.0f);
    EXPECT_EQ(hair.negative_balance.value, 70.0f);
    EXPECT_EQ(hair.size_balance.value, 20.0f);
    EXPECT_FALSE(hair.enabled);
    EXPECT_EQ(hair.opacity.value, 100.0f) << "a type's own opacity has no parameter";
    // Dust was not edited, so its amount must match its own parameter and not the 9 given to hair.
    EXPECT_EQ(damage_type(damage, "dust").amount.value, float(get<int>("filmDamageGroupDust_amount")));
    EXPECT_EQ(damage.period, 4);
    EXPECT_EQ(damage.opacity.value, 55.0f);
    EXPECT_EQ(damage.chromaticity.value, 25.0f);
    EXPECT_EQ(damage.total_amount.value, -10.0f);
    EXPECT_TRUE(damage.present);
}

TEST_F(FilmDamageContextTest, AChosenProfileIsCopiedIntoTheParametersAndDrivesTheRecord) {
    // A profile with a switched-off damage type.
    std::string id;
    // Searched for by its property, not by a fixed id; with several matches the last one is used.
    // The assertion after the loop stops the test if no profile has hair switched off.
    for (const auto& item : list->profiles) {
        if (!damage_type(item.profile, "hair").enabled) id = item.id;
    }
    ASSERT_FALSE(id.empty());
    // Hair is switched on before the profile is chosen, so the true read back later is the user's
    // own value and not one copied from the profile, which has false.
    const states::FilmDamage& chosen = profile(id);
    set("filmDamageGroupHair_enabled", true);
    set("filmDamageGlobalPresetSelector", id);

    EXPECT_EQ(get<int>("filmDamageGroupDust_amount"), int(damage_type(chosen, "dust").amount.value));
    EXPECT_EQ(get<double>("filmDamageGroupScratches_scale"), damage_type(chosen, "scratches").scale.value);
    EXPECT_EQ(get<int>("filmDamageGlobalPeriod"), chosen.period);
    EXPECT_EQ(get<double>("amountImpactDamageGroup"), chosen.total_amount.value);
    EXPECT_FALSE(param("filmDamageGroupHair_enabled").enabled) << "greyed out";
    EXPECT_TRUE(get<bool>("filmDamageGroupHair_enabled")) << "its value is kept";
    EXPECT_TRUE(param("filmDamageGroupDust_enabled").enabled);

    set("amountImpactDamageGroup", 25.0);
    set("filmDamageGroupDust_amount", 100);  // hidden: ignored under a profile
    const states::FilmDamage damage = assembled_state(*instance).film_damage;
    EXPECT_EQ(damage.total_amount.value, 25.0f) << "the total amount stays in the user's hand";
    // The dust parameter now reads 100, yet the record keeps the profile's amount: under a profile
    // the per-type parameters do not feed the State.
    EXPECT_EQ(damage_type(damage, "dust").amount.value, damage_type(chosen, "dust").amount.value);
    // The hair parameter still reads true here, so the false comes from the profile.
    EXPECT_FALSE(damage_type(damage, "hair").enabled);
    EXPECT_EQ(damage.length, chosen.length);
    EXPECT_TRUE(damage.present);
}

TEST_F(FilmDamageContextTest, TheSwitchesReachTheStateAndDisableTurnsTheJitterOffToo) {
    set("filmDamageEnabled", true);
    EXPECT_TRUE(changed_state(*instance).film_damage.enabled) << "at once";
    set("filmDamageAmountJitter", false);
    EXPECT_FALSE(assembled_state(*instance).film_damage.amount_jitter);
    set("filmDamageAmountJitter", true);
    // Both switches are on at this point, so the two false values below are the button's doing.
    ASSERT_FALSE(instance->press("allDisableButton"));
    EXPECT_FALSE(get<bool>("filmDamageEnabled"));
    EXPECT_FALSE(get<bool>("filmDamageAmountJitter"));
    const states::FilmDamage damage = assembled_state(*instance).film_damage;
    EXPECT_FALSE(damage.enabled);
    EXPECT_FALSE(damage.amount_jitter);
}

// A mid-grey picture with texture enough that dark and light patches show.
host::Image grey_picture(int width, int height) {
    host::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float* p = image.pixel(x, y);
            // The three channels share one of 16 levels from 0.3 to 0.675. At x = 1, y = 1 the sum
            // is 10, which gives 0.3 + 0.4 * 10 / 16 = 0.55.
            p[0] = p[1] = p[2] = 0.3f + 0.4f * float((x * 7 + y * 3) % 16) / 16.0f;
            p[3] = 1.0f;
        }
    return image;
}

// The patch selection and count engines restarted from one seed, so that two
// renders pick and place the same patches.
void reseed_patch_engines() {
    auto selection = impl::patch_selection_engine().lock();
    selection.engine().seed(29);
    // Seeding resets only the engine; what is stored beside it would otherwise carry over from the
    // previous render and change the picks.
    selection.extra() = {};
    impl::patch_count_engine().lock().engine().seed(30);
}

// Switching the tool off by hand gives the decoded patch pictures back; a
// render with it on again decodes them anew and, from the same draws, lays
// the same patches. A switch made by the plug-in keeps them.
TEST_F(FilmDamageContextTest, SwitchingTheToolOffReleasesThePatchPicturesAndARenderDecodesThemAgain) {
    impl::patch_cache& cache = *impl::patch_cache::instance();
    const host::Image source = grey_picture(320, 180);
    // Reseeding before each render and keeping the time at 3.0 leaves the patch pictures as the
    // only thing that can differ between two calls.
    const auto render = [&] {
        host::Image output(source.width(), source.height());
        reseed_patch_engines();
        const Error error = instance->render(3.0, source, output);
        EXPECT_FALSE(error) << error.message();
        return output;
    };
    const auto same = [](const host::Image& a, const host::Image& b) {
        // The byte size is turned into a count of floats, and the match must be exact, without
        // tolerance. Both images need the same size, since only the length of `a` is used.
        return std::equal(a.data(), a.data() + a.byte_size() / sizeof(float), b.data());
    };
    // The button switches the tools off first, so with film damage alone back on, a difference
    // from the source comes from the patches.
    ASSERT_FALSE(instance->press("allDisableButton"));
    set("filmDamageEnabled", true);
    const host::Image first = render();
    const std::size_t decoded = cache.size();
    // The later checks compare the cache with this count or with zero, so they would prove nothing
    // if the first render had decoded no pictures.
    ASSERT_GT(decoded, 0u);
    EXPECT_FALSE(same(first, source)) << "patches are drawn";

    set("filmDamageEnabled", false, ChangeReason::PluginEdit);
    EXPECT_EQ(cache.size(), decoded) << "not a user edit";
    set("filmDamageEnabled", false);
    // The parameter was already false after the plug-in's edit, so it is the user's edit itself,
    // not a change of value, that empties the cache.
    EXPECT_EQ(cache.size(), 0u);

    set("filmDamageEnabled", true);
    EXPECT_EQ(cache.size(), 0u) << "switching on decodes nothing yet";
    const host::Image again = render();
    // With the same seeds the second render needs the same pictures, so the emptied cache fills to
    // the same count.
    EXPECT_EQ(cache.size(), decoded);
    EXPECT_TRUE(same(again, first));
}

}  // namespace
}  // namespace velotone::testing
