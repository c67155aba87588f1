// Profile selection of the tools whose parameters map one to one onto their
// record (grain, halation, bloom, film breath, gate weave), with the
// plug-in's own profile lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/param_info.h"
#include "ofx/contexts/context_plugins.h"
#include "ofx/contexts/context_test_support.h"
#include "states/profile_list.h"
#include "states/state.h"

namespace velotone::testing {
namespace {

using host::ChangeReason;
using host::ParamValue;

// Per tool: its selector, its strength parameter and one custom parameter
// with the fields they feed, and its enable switch.
struct GrainTool {
    using Record = states::Grain;
    static constexpr const char* selector = "grainProfileSelector";
    static constexpr const char* strength = "grainAmount";
    static constexpr const char* custom = "grainShadows";
    static constexpr const char* enabled = "grainEnabled";
    // The reference points into the caller's State, so it may be used only while that State lives;
    // the fixture's rendered() copies the record out for this reason.
    static const Record& record(const State& s) { return s.grain_options; }
    static double strength_of(const Record& r) { return r.amount.value; }
    static double custom_of(const Record& r) { return r.shadows.value; }
};
struct HalationTool {
    using Record = states::Halation;
    static constexpr const char* selector = "halationProfileSelector";
    static constexpr const char* strength = "halationPower";
    static constexpr const char* custom = "halationDiffusion";
    static constexpr const char* enabled = "halationEnabled";
    static const Record& record(const State& s) { return s.halation_options; }
    static double strength_of(const Record& r) { return r.power.value; }
    // The parameter halationDiffusion is checked against the field local_diffusion.
    static double custom_of(const Record& r) { return r.local_diffusion.value; }
};
struct BloomTool {
    using Record = states::Bloom;
    static constexpr const char* selector = "bloomProfileSelector";
    static constexpr const char* strength = "bloomAmplifyBrightness";
    static constexpr const char* custom = "bloomHighlightsThreshold";
    static constexpr const char* enabled = "bloomCorrectionEnabled";
    static const Record& record(const State& s) { return s.bloom_options; }
    // Both bloom fields sit one level down, in the record's nested bloom member, unlike the flat
    // fields of grain and halation.
    static double strength_of(const Record& r) { return r.bloom.brightness_amplify.value; }
    static double custom_of(const Record& r) { return r.bloom.thresholds.value; }
};
struct FilmBreathTool {
    using Record = states::FilmBreath;
    static constexpr const char* selector = "filmBreathProfileSelector";
    static constexpr const char* strength = "filmBreathImpact";
    static constexpr const char* custom = "filmBreathExposure";
    static constexpr const char* enabled = "filmBreathEnabled";
    static const Record& record(const State& s) { return s.film_breath; }
    static double strength_of(const Record& r) { return r.impact.value; }
    // The custom value is the impact of the exposure part, not the record's own impact, which
    // strength_of reads.
    static double custom_of(const Record& r) { return r.exposure.impact.value; }
};
struct GateWeaveTool {
    using Record = states::GateWeave;
    static constexpr const char* selector = "gateWeaveProfileSelector";
    static constexpr const char* strength = "gateWeaveImpact";
    static constexpr const char* custom = "gateWeaveOffset_y";
    static constexpr const char* enabled = "gateWeaveEnabled";
    static const Record& record(const State& s) { return s.gate_weave; }
    static double strength_of(const Record& r) { return r.impact.value; }
    // The y offset slider feeds the impact of translate_curve_y; a mix-up with the record's
    // overall impact would make the strength and custom checks read the same field.
    static double custom_of(const Record& r) { return r.translate_curve_y.impact.value; }
};

// Fixture shared by the typed tests below. Tool supplies the parameter names and field readers, so
// one test body serves each tool; a new tool needs a struct with the same members and an entry in
// Tools.
template <class Tool>
class ProfileSelection : public InstanceTest {
public:
    using Record = typename Tool::Record;

    // A failed ASSERT here makes GoogleTest skip the test body, so the tests can use list without
    // checking it for null.
    void SetUp() override {
        InstanceTest::SetUp();
        const auto& repository = states::profile_repository<Record>();
        ASSERT_EQ(repository.count(-1), 1u) << "the bundle's list";
        list = &repository.at(-1);
        // With a single profile other_id() would hand back the default, and the tests that switch
        // profiles would switch nothing.
        ASSERT_GE(list->profiles.size(), 2u);
    }

    const auto& profile(const std::string& id) const { return listed_profile(*list, id); }
    // A listed profile other than the list's default.
    std::string other_id() const {
        // With profiles a, b, c and default a this gives c; with default b or c it gives a. It
        // relies on the two or more profiles that SetUp asserts.
        return list->profiles.front().id == list->default_id ? list->profiles.back().id : list->profiles.front().id;
    }

    double number(const std::string& name) const { return get<double>(name); }
    // Returned by value: the copy is made before anything assembled_state returned goes away, so a
    // record taken before an edit can be compared with one taken after it.
    const Record rendered() { return Tool::record(assembled_state(*instance)); }

    // Points into the repository's list and owns nothing; null until SetUp has run.
    const typename states::ProfileListOf<Record>::type* list = nullptr;
};

using Tools = ::testing::Types<GrainTool, HalationTool, BloomTool, FilmBreathTool, GateWeaveTool>;
TYPED_TEST_SUITE(ProfileSelection, Tools);

TYPED_TEST(ProfileSelection, AFreshInstanceOffersCustomAndTheProfilesAndTakesTheDefault) {
    using Tool = TypeParam;
    const host::ParamInfo selector = this->param(Tool::selector);
    std::vector<std::string> ids{"custom"}, names{"Custom"};
    // The comma keeps both pushes in the loop body, so ids and names stay in step. Order counts in
    // the comparisons below: profiles a, b must be offered as custom, a, b.
    for (const auto& item : this->list->profiles) ids.push_back(item.id), names.push_back(item.name);
    EXPECT_EQ(selector.option_values, ids);
    EXPECT_EQ(selector.options, names);
    EXPECT_EQ(std::get<std::string>(*selector.default_value), this->list->default_id);
    // The declared default and the instance's current value are separate things, so both are
    // compared with the list's default.
    EXPECT_EQ(std::get<std::string>(*this->instance->value(Tool::selector)), this->list->default_id);

    const auto& chosen = this->profile(this->list->default_id);
    // EXPECT_FLOAT_EQ narrows both sides to float and allows 4 units in the last place, so a
    // profile value held as float still matches a double parameter.
    EXPECT_FLOAT_EQ(std::get<double>(*this->param(Tool::custom).default_value), Tool::custom_of(chosen));
    EXPECT_FLOAT_EQ(std::get<double>(*this->param(Tool::strength).default_value), Tool::strength_of(chosen));
    // While a profile is selected its custom sliders are hidden, but the strength and the enable
    // switch stay in view because they still act on the record.
    EXPECT_TRUE(this->param(Tool::custom).secret);
    EXPECT_FALSE(this->param(Tool::strength).secret);
    EXPECT_FALSE(this->param(Tool::enabled).secret);

    const auto record = this->rendered();
    EXPECT_FLOAT_EQ(Tool::custom_of(record), Tool::custom_of(chosen));
    EXPECT_TRUE(record.present) << "the stage stays in the chain";
}

TYPED_TEST(ProfileSelection, AChosenProfileDrivesTheRecordWithTheStrengthOverIt) {
    using Tool = TypeParam;
    const std::string id = this->other_id();
    const auto& chosen = this->profile(id);
    this->set(Tool::selector, id);
    // Choosing a profile copies its values into the parameters too, including the custom one that
    // is hidden at this point.
    EXPECT_FLOAT_EQ(this->number(Tool::custom), Tool::custom_of(chosen));
    EXPECT_FLOAT_EQ(this->number(Tool::strength), Tool::strength_of(chosen));
    EXPECT_FLOAT_EQ(Tool::custom_of(this->rendered()), Tool::custom_of(chosen));

    // These edits must follow the selection, which has just overwritten both parameters. Of the
    // two, 77 reaches the record and 3 does not, since the custom field still comes from the
    // profile.
    this->set(Tool::strength, 77.0);
    this->set(Tool::custom, 3.0);
    const auto record = this->rendered();
    EXPECT_FLOAT_EQ(Tool::strength_of(record), 77.0);
    EXPECT_FLOAT_EQ(Tool::custom_of(record), Tool::custom_of(chosen)) << "hidden sliders are ignored";
    EXPECT_TRUE(record.present);
}

TYPED_TEST(ProfileSelection, CustomStartsFromTheLastProfilesValues) {
    using Tool = TypeParam;
    const std::string id = this->other_id();
    // Passing through a profile other than the default shows that custom mode keeps the values of
    // the last selection rather than going back to the defaults.
    this->set(Tool::selector, id);
    this->set(Tool::selector, std::string("custom"));
    EXPECT_FALSE(this->param(Tool::custom).secret);
    EXPECT_FLOAT_EQ(this->number(Tool::custom), Tool::custom_of(this->profile(id)));
    // The same write of 3.0 that is ignored under a profile reaches the record here, because the
    // selector now says custom.
    this->set(Tool::custom, 3.0);
    EXPECT_FLOAT_EQ(Tool::custom_of(this->rendered()), 3.0);
}

TYPED_TEST(ProfileSelection, ChoosingAProfileDeletesTheCustomKeysOnly) {
    using Tool = TypeParam;
    this->set(Tool::selector, std::string("custom"));
    for (const char* name : {Tool::custom, Tool::strength}) {
        // set_key returns an error that is false on success. Each parameter gets two keys, which
        // gives the counts of 0 and 2 checked below.
        ASSERT_FALSE(this->instance->set_key(name, 0.0, 10.0));
        ASSERT_FALSE(this->instance->set_key(name, 5.0, 20.0));
    }
    this->set(Tool::selector, this->other_id());
    EXPECT_EQ(this->param(Tool::custom).key_count, 0u);
    // The strength remains the user's own setting over a profile, so its animation survives the
    // switch.
    EXPECT_EQ(this->param(Tool::strength).key_count, 2u);
}

TYPED_TEST(ProfileSelection, OnlyUserEditsChangeTheVisibilityAndTheParameters) {
    using Tool = TypeParam;
    const double before = this->number(Tool::custom);
    // A plug-in edit moves the selector without copying the profile's values, hence the exact
    // comparison with the number read before.
    this->set(Tool::selector, this->other_id(), ChangeReason::PluginEdit);
    EXPECT_EQ(this->number(Tool::custom), before);
    this->set(Tool::selector, std::string("custom"), ChangeReason::PluginEdit);
    EXPECT_TRUE(this->param(Tool::custom).secret);
    // The selector already says custom, but the slider is still hidden. This edit of an unrelated
    // parameter makes the visibility catch up with it.
    this->set(Tool::enabled, true);
    EXPECT_FALSE(this->param(Tool::custom).secret) << "any user edit refreshes the visibility";
}

// A project saved with a profile the bundle no longer has.
TYPED_TEST(ProfileSelection, AnUnknownProfileLeavesTheRecordAsItWas) {
    using Tool = TypeParam;
    const auto before = this->rendered();
    const double custom = this->number(Tool::custom);
    // The id is neither custom nor in the list: no values are copied, the sliders stay hidden, and
    // the record keeps the custom value it had under the default profile.
    this->set(Tool::selector, std::string("no_longer_listed"));
    EXPECT_EQ(this->number(Tool::custom), custom);
    EXPECT_TRUE(this->param(Tool::custom).secret);
    EXPECT_FLOAT_EQ(Tool::custom_of(this->rendered()), Tool::custom_of(before));
}

TYPED_TEST(ProfileSelection, TheEnableSwitchIsWrittenInBothModes) {
    using Tool = TypeParam;
    this->set(Tool::enabled, true);
    EXPECT_TRUE(this->rendered().enabled);
    this->set(Tool::selector, std::string("custom"));
    // The opposite value is written in custom mode, so a switch left over from the profile half of
    // the test cannot satisfy the second check.
    this->set(Tool::enabled, false);
    EXPECT_FALSE(this->rendered().enabled);
}

}  // namespace
}  // namespace velotone::testing
