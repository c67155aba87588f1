// The frame's factory and instances linked into this program, with probe
// contexts for every tool that note each call, so that the orders and the
// parameter helpers can be seen from the host's side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gpu/device/pipeline.h"
#include "host/host.h"
#include "host/instance.h"
#include "host/param_info.h"
#include "host/plugin.h"
#include "ofx/api/ofx_host_services.h"
#include "ofx/api/ofx_param.h"
#include "ofx/effect_context.h"
#include "ofx/factory.h"
#include "ofx/interaction.h"
#include "ofx/param_definitions.h"
#include "ofx/processor.h"
#include "ofx/support/exceptions.h"
#include "prepared_instance.h"
#include "states/host_settings.h"
#include "support/temp_dir.h"

namespace velotone::testing {
namespace {

using ofx::Tool;
using Strings = std::vector<std::string>;

// Indexed by the numeric value of Tool, so the strings must stand in the order of that enum, one
// for each of its tool_count values. The expected lists and the journal both take their names from
// here, so two swapped names could pass the order checks; the lookup of "GrainGroup" would still
// fail if "Grain" moved.
const char* const tool_names[] = {"Input",         "FilmProfile", "FilmPrint",   "FilmCompression", "FilmExpand",
                                  "MonitorColors", "Grain",       "Halation",    "Bloom",           "Vignette",
                                  "FilmBreath",    "GateWeave",   "FilmDamage",  "Overscan",        "Output",
                                  "Export",        "Blur",        "ColorChecker"};

// What the probe contexts did, in order.
class Journal {
public:
    // The lock keeps concurrent notes whole; their order is the order in which the callers get the
    // mutex.
    void add(const std::string& entry) {
        std::lock_guard lock(mutex_);
        entries_.push_back(entry);
    }
    // Reading also empties the journal. Tests call it once before a step to drop what earlier
    // steps left, and once after it to get that step's entries alone.
    Strings take() {
        std::lock_guard lock(mutex_);
        return std::exchange(entries_, {});
    }

private:
    std::mutex mutex_;
    Strings entries_;
};

// A function-local static is built at its first use, so the journal is ready even when a context
// notes something before a test has started.
Journal& journal() {
    static Journal all;
    return all;
}

// The entries that end with `suffix`, without it.
Strings with_suffix(const Strings& entries, const std::string& suffix) {
    // The order of the entries is kept, and an entry that consists of the suffix alone is left
    // out. With ":define", "Grain:define" gives "Grain". With ":update", "Grain:update half" is no
    // match because it ends in " half", and the precision tests rely on that.
    Strings found;
    for (const std::string& entry : entries) {
        if (entry.size() > suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back(entry.substr(0, entry.size() - suffix.size()));
    }
    return found;
}

// Turns an order of tools into the names the journal uses, so that a failed comparison prints
// readable names.
Strings names_of(const ofx::ToolOrder& order) {
    Strings names;
    for (const Tool tool : order) names.push_back(tool_names[std::size_t(tool)]);
    return names;
}

// A context that notes every call. The Grain probe defines one parameter
// with each helper, the Input probe the profile update button, the Export
// probe the export button.
class ProbeContext : public ofx::EffectContext {
public:
    ProbeContext(Tool tool, const ofx::ContextArguments& arguments)
        : EffectContext(arguments.tool_mask, arguments.second_mask, arguments.user, arguments.effect),
          name_(tool_names[std::size_t(tool)]),
          tool_(tool) {
        // The effect pointer is null for a context made to describe the plug-in and set for one
        // that belongs to an instance; the suffix records which of the two was made.
        journal().add(name_ + (arguments.effect ? ":instance" : ":describe"));
        if (arguments.effect) {
            // One name that is not defined and one that is: the first fetch must leave null and
            // the second must not. Nothing is checked here; update_state adds " fetch failed" to
            // its note if either went wrong, and then the suffixes the tests look for no longer
            // match.
            missing_ = fetch_param<OFX::DoubleParam>("noSuchParameter");
            precision_ = fetch_param<OFX::StrChoiceParam>("precisionComputation");
        }
    }

    void define(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) override {
        journal().add(name_ + ":define");
        // The page takes the tool's name plus "Group", so the Grain probe's page is found as
        // "GrainGroup".
        OFX::PageParamDescriptor* page = desc.definePageParam(name_ + "Group");
        if (tool_ == Tool::Input) page->addChild(*desc.definePushButtonParam("updateButton"));
        if (tool_ == Tool::Export) page->addChild(*desc.definePushButtonParam("exportButton"));
        if (tool_ != Tool::Grain) return;
        OFX::GroupParamDescriptor* group = desc.defineGroupParam("probeGroup");
        // Default 0.25, range 0.0 to 1.0, step 0.01. ParameterHelpers reads these same numbers
        // back, so change both places together. The four definitions vary page and group between
        // set and null, so that each helper's handling of an absent parent is seen.
        ofx::define_double_param(desc, "probeDouble", "Double", "A double", page, group, 0.25, 0.0, 1.0, 0.01, true);
        ofx::define_int_param(desc, "probeInt", "Int", "An int", page, nullptr, 3, -2, 9, false);
        // With a null page this parameter belongs to probeGroup only and must not appear among the
        // children of "GrainGroup".
        ofx::define_choice_param(desc, "probeChoice", "Choice", "A choice", nullptr, group)->appendOption("one");
        ofx::define_str_choice_param(desc, "probeStrChoice", "Str", "A string choice", page, nullptr);
    }
    State disable(State state, const OFX::InstanceChangedArgs& args, const std::string& name) override {
        // Noted before the state is handed to the base, whose returned state is passed on.
        journal().add(name_ + ":disable " + name);
        return EffectContext::disable(std::move(state), args, name);
    }
    State changed_param(State state, const OFX::InstanceChangedArgs&, const std::string& name) override {
        // The suffix " half" comes from the state passed in, so the entry shows which precision
        // had reached this context at the time of the call.
        journal().add(name_ + ":changed " + name + (state.input.precision_half ? " half" : ""));
        return state;
    }
    State refresh_profiles(State state, const OFX::InstanceChangedArgs&, const std::string& name) override {
        journal().add(name_ + ":refresh " + name);
        return state;
    }
    State update_state(State state, const OFX::RenderArguments& args) override {
        // The note is made from the incoming state, before the base sees it. A good call ends in
        // ":update" or ":update half"; a failed fetch adds a further suffix that neither search
        // matches.
        journal().add(name_ + ":update" + (state.input.precision_half ? " half" : "") +
                      (missing_ || !precision_ ? " fetch failed" : ""));
        return EffectContext::update_state(std::move(state), args);
    }

private:
    std::string name_;
    Tool tool_;
    OFX::DoubleParam* missing_ = nullptr;
    OFX::StrChoiceParam* precision_ = nullptr;
};

ofx::ContextCatalog probe_catalog() {
    ofx::ContextCatalog catalog;
    for (std::size_t tool = 0; tool < ofx::tool_count; ++tool) {
        // The tool number is captured by value, because the frame calls these makers long after
        // the loop variable is gone.
        catalog[tool] = [tool](const ofx::ContextArguments& arguments) {
            return std::make_shared<ProbeContext>(Tool(tool), arguments);
        };
    }
    return catalog;
}

using ofx::VelotoneMarrowgateMonitorMetal_arm64_x86_64::v7::Factory;

// The factory of this program: every tool, probe contexts; and what its
// construction noted.
Factory*& factory() {
    // Null until getPluginIDs stores the factory's address through the returned reference; tests
    // may use it only after that.
    static Factory* made = nullptr;
    return made;
}
Strings& construction_entries() {
    // Kept apart from the journal, since a test that calls take() would otherwise throw away the
    // notes of the factory's construction.
    static Strings entries;
    return entries;
}

// Containers under a temporary folder; kernels from the built library.
class FrameEnvironment : public ::testing::Environment {
public:
    // GoogleTest runs this before the first test, so both settings are in place before an instance
    // is made. The last argument of setenv replaces a value the caller's environment may already
    // have.
    void SetUp() override {
        setenv("XDG_DATA_HOME", home_.path().c_str(), 1);
        device::set_default_library_path(VELOTONE_KERNEL_LIBRARY);
    }

private:
    TempDir home_;
};
// Registered during static initialization, ahead of the test run. GoogleTest takes ownership of
// the object and deletes it, so nothing here may do so.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new FrameEnvironment);

// A host and the plug-in driven through it, new for each test. The factory behind the plug-in is
// static and shared by them all, as are the journal and the host settings.
struct InProcess {
    InProcess() : plugin(host, *OfxGetPlugin(0)) {}

    std::unique_ptr<host::Instance> instance() { return prepared_instance(plugin, kOfxImageEffectContextFilter); }

    // Must be declared before plugin: members are built in this order, and the plug-in is
    // constructed with the host. They are destroyed in reverse, so the host outlives the plug-in.
    host::Host host{host::HostOptions{}};
    host::Plugin plugin;
};

TEST(Factory, MakesDescribeContextsInItsOrderAndDefinesThemInPanelOrder) {
    InProcess frame;
    EXPECT_EQ(with_suffix(construction_entries(), ":describe"), names_of(ofx::factory_order));
    // Drops older notes, so that the ":define" entries below come from this prepare call alone.
    journal().take();
    ASSERT_FALSE(frame.plugin.prepare(kOfxImageEffectContextFilter));
    EXPECT_EQ(with_suffix(journal().take(), ":define"), names_of(ofx::panel_order));
    const auto& params = frame.plugin.context_descriptor(kOfxImageEffectContextFilter)->params().params();
    // The page is the fourth parameter from the end: three more follow it in definition order.
    EXPECT_EQ(params[params.size() - 4]->name(), "propertiesGroup") << "the options page comes last";
}

// The count belongs to the shared factory, so the exact values hold only if earlier tests have
// destroyed their instances. This test also ends at zero.
TEST(Factory, CountsItsInstances) {
    InProcess frame;
    auto first = frame.instance();
    auto second = frame.instance();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(factory()->instance_count(), 2);
    first.reset();
    EXPECT_EQ(factory()->instance_count(), 1);
    second.reset();
    EXPECT_EQ(factory()->instance_count(), 0);
}

TEST(ParameterHelpers, DefineWhatTheirKindsNeed) {
    InProcess frame;
    ASSERT_FALSE(frame.plugin.prepare(kOfxImageEffectContextFilter));
    const host::ParamSet& params = frame.plugin.context_descriptor(kOfxImageEffectContextFilter)->params();
    const auto info = [&](const char* name) { return host::describe_param(*params.find(name)); };

    // Children are listed in the order of definition. probeChoice is missing because it was given
    // no page.
    EXPECT_EQ(info("GrainGroup").children, (Strings{"probeDouble", "probeInt", "probeStrChoice"}));

    const host::ParamInfo real = info("probeDouble");
    EXPECT_EQ(real.label, "Double");
    EXPECT_EQ(real.hint, "A double");
    EXPECT_EQ(real.parent, "probeGroup");
    EXPECT_EQ(std::get<double>(*real.default_value), 0.25);
    EXPECT_EQ(std::get<double>(*real.minimum), 0.0);
    EXPECT_EQ(std::get<double>(*real.maximum), 1.0);
    EXPECT_TRUE(real.evaluate_on_change);
    const host::PropertySet& real_props = params.find("probeDouble")->properties();
    // The display range must repeat the hard range, which is set by the same two arguments of the
    // helper.
    EXPECT_EQ(real_props.get_double(kOfxParamPropDisplayMin), 0.0);
    EXPECT_EQ(real_props.get_double(kOfxParamPropDisplayMax), 1.0);
    EXPECT_EQ(real_props.get_double(kOfxParamPropIncrement), 0.01);
    EXPECT_EQ(real_props.get_string(kOfxParamPropDoubleType), kOfxParamDoubleTypeScale);
    EXPECT_EQ(real_props.get_string(kOfxPropShortLabel), "Double");
    EXPECT_EQ(real_props.get_string(kOfxPropLongLabel), "Double");

    const host::ParamInfo integer = info("probeInt");
    // An absent group shows as an empty parent name, not as an error.
    EXPECT_EQ(integer.parent, "");
    EXPECT_EQ(std::get<int>(*integer.default_value), 3);
    EXPECT_EQ(std::get<int>(*integer.minimum), -2);
    EXPECT_EQ(std::get<int>(*integer.maximum), 9);
    EXPECT_EQ(params.find("probeInt")->properties().get_int(kOfxParamPropDisplayMin), -2);
    EXPECT_EQ(params.find("probeInt")->properties().get_int(kOfxParamPropDisplayMax), 9);
    EXPECT_FALSE(integer.evaluate_on_change);

    const host::ParamInfo choice = info("probeChoice");
    EXPECT_EQ(choice.parent, "probeGroup");
    // The two choice kinds differ here: the indexed choice animates, while the string choice below
    // must not.
    EXPECT_TRUE(choice.animates);
    EXPECT_TRUE(choice.evaluate_on_change);
    // The probe sets no default, so the index stays 0, which is the option "one".
    EXPECT_EQ(std::get<int>(*choice.default_value), 0);
    EXPECT_EQ(choice.options, Strings{"one"});

    const host::ParamInfo text_choice = info("probeStrChoice");
    EXPECT_FALSE(text_choice.animates);
    EXPECT_TRUE(text_choice.evaluate_on_change);
    // The helper adds no options itself; they are left to the caller, as the "one" of probeChoice
    // shows.
    EXPECT_TRUE(text_choice.options.empty());
    EXPECT_EQ(params.find("probeStrChoice")->properties().get_string(kOfxParamPropScriptName), "probeStrChoice");
}

TEST(Interaction, MakesItsContextsAndAssemblesTheStateInCallOrder) {
    InProcess frame;
    journal().take();
    auto instance = frame.instance();
    ASSERT_TRUE(instance);
    const Strings made = journal().take();
    EXPECT_EQ(with_suffix(made, ":instance"), names_of(ofx::instance_order));
    // Making an instance already runs one update for each tool. The contexts are constructed in
    // instance_order but called in call_order, so the two lists are checked separately.
    EXPECT_EQ(with_suffix(made, ":update half"), names_of(ofx::call_order)) << "the precision defaults to half";

    ASSERT_FALSE(instance->set_value("precisionComputation", std::string("normal")));
    host::Image picture(4, 2), output(4, 2);
    ASSERT_FALSE(instance->render(0.0, picture, output));
    // The journal was last emptied before the value was set, so this also shows that no further
    // update at normal precision ran between that change and the render. The ":changed" entries
    // are passed over by the suffix.
    EXPECT_EQ(with_suffix(journal().take(), ":update"), names_of(ofx::call_order));
}

TEST(Interaction, DisableAllRunsEveryDisableThenEveryChange) {
    InProcess frame;
    auto instance = frame.instance();
    ASSERT_TRUE(instance);
    journal().take();
    ASSERT_FALSE(instance->press("allDisableButton"));
    const Strings entries = journal().take();
    // With 18 tools this is 36 entries: one disable and one change for each, and nothing else.
    ASSERT_EQ(entries.size(), 2 * ofx::tool_count);
    // The 18 stands for tool_count here and in the later range checks, and has to follow it when a
    // tool is added. Cutting the list in half proves that no change comes before the last disable.
    EXPECT_EQ(with_suffix(Strings(entries.begin(), entries.begin() + 18), ":disable allDisableButton"),
              names_of(ofx::call_order));
    EXPECT_EQ(with_suffix(Strings(entries.begin() + 18, entries.end()), ":changed allDisableButton half"),
              names_of(ofx::call_order));
}

TEST(Interaction, PrecisionReachesBothStates) {
    InProcess frame;
    auto instance = frame.instance();
    ASSERT_TRUE(instance);
    // The default is half, so the first "normal" is a real change. The third pass goes from half
    // back to normal, which would expose a precision that can only be switched one way.
    for (const auto& [value, suffix] : {std::pair{"normal", ""}, std::pair{"half", " half"}, std::pair{"normal", ""}}) {
        journal().take();
        ASSERT_FALSE(instance->set_value("precisionComputation", std::string(value)));
        // The contexts must see the new value already during the change call. For "normal" the
        // suffix has no " half", so a state still at the old value would give an empty list.
        EXPECT_EQ(with_suffix(journal().take(), ":changed precisionComputation" + std::string(suffix)),
                  names_of(ofx::call_order))
            << value;
        host::Image picture(4, 2), output(4, 2);
        ASSERT_FALSE(instance->render(0.0, picture, output));
        // The same precision must also reach the state assembled for rendering, not only the one
        // passed to the change calls.
        EXPECT_EQ(with_suffix(journal().take(), ":update" + std::string(suffix)), names_of(ofx::call_order)) << value;
    }
}

// Here the helpers lie at the fixed installation path, where they are not
// installed: each button gives the "not found" message.
TEST(Interaction, HelperButtonsReportAMissingHelper) {
    const std::string resources =
        "/Library/OFX/Plugins/VelotoneMarrowgateMonitorMetal_arm64_x86_64_v7.ofx.bundle/Contents/Resources/";
    InProcess frame;
    auto instance = frame.instance();
    ASSERT_TRUE(instance);
    const struct {
        const char* button;
        // The update button must stay last: the journal is emptied on every pass, and the checks
        // after the loop read what the final press left.
        std::string message;
    } cases[] = {
        {"exportButton", "LookBaker: Velotone error: Application " + resources +
                             "LookBaker.app not found \n\nVelotone installation path: " + resources +
                             "LookBaker.app \n\n"},
        {"updateButton", "Profile fetcher: Velotone error: Application " + resources +
                             "StockLoader.app not found \n\nVelotone installation path: " + resources +
                             "StockLoader.app \n\n"},
    };
    for (const auto& each : cases) {
        journal().take();
        // A missing helper does not make the press itself fail. The host learns of it from the
        // message, which is an error message with the exact text above.
        ASSERT_FALSE(instance->press(each.button));
        ASSERT_FALSE(instance->messages().empty());
        EXPECT_EQ(instance->messages().back().text, each.message);
        EXPECT_EQ(instance->messages().back().type, kOfxMessageError);
    }
    // After the fetcher, every context reloads its profiles before any
    // change is seen.
    const Strings entries = journal().take();
    // Of the 36 entries the first 18 are the refreshes, so even a failed launch of the helper is
    // followed by the reload.
    ASSERT_EQ(entries.size(), 2 * ofx::tool_count);
    EXPECT_EQ(with_suffix(Strings(entries.begin(), entries.begin() + 18), ":refresh updateButton"),
              names_of(ofx::call_order));
}

TEST(Interaction, IsNeverAnIdentityAndRefusesCpuAndOtherGpuPaths) {
    InProcess frame;
    auto instance = frame.instance();
    ASSERT_TRUE(instance);
    // Goes from the host's handle to the plug-in's own object, so that methods the host does not
    // call directly can be tried. This works because both sides are linked into one program.
    auto* interaction = dynamic_cast<ofx::Interaction*>(OFX::ImageEffect::fromHandle(instance->effect().handle()));
    ASSERT_TRUE(interaction);
    OFX::Clip* identity_clip = nullptr;
    double identity_time = 0.0;
    for (const double time : {0.0, 7.0, -3.5}) {
        EXPECT_FALSE(interaction->isIdentity(OFX::IsIdentityArguments{time, OFX::eFieldNone, {}, {1, 1}}, identity_clip,
                                             identity_time));
    }
    // Built directly with default render arguments, because each call below is expected to throw
    // before it needs a real render.
    ofx::Processor processor(*interaction, interaction->source_clip(), interaction->output_clip(),
                             OFX::RenderArguments{}, interaction->render_state());
    // Gives the text of a Suite exception, or "no exception" if the call returns, so that a
    // missing throw fails the comparison. Any other exception type passes through and fails the
    // test.
    const auto status_of = [](auto&& call) {
        try {
            call();
        } catch (const OFX::Exception::Suite& error) {
            return std::string(error.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(status_of([&] { processor.processImagesOpenCL(); }), "kOfxStatErrUnsupported");
    EXPECT_EQ(status_of([&] { processor.processImagesCUDA(); }), "kOfxStatErrUnsupported");
    EXPECT_EQ(status_of([&] { processor.multiThreadProcessImages({}); }), "kOfxStatErrUnsupported");
}

// The load step sets the host settings for the accepted host only (this
// program's own copy of them is the plug-in's).
TEST(Factory, LoadSetsTheHostSettingsForTheAcceptedHostOnly) {
    // A snapshot as a list of ints, with the flags as 0 or 1, lets one comparison cover all five
    // settings. The order here must match the two lists below.
    const auto settings = [] {
        return std::vector<int>{HostSettings::host_mode(), HostSettings::camera_input_enabled(),
                                HostSettings::overlay_type(), HostSettings::overlay_variant(),
                                HostSettings::extended_input_spaces()};
    };
    const std::vector<int> initial{0, 1, 0, 0, 0}, loaded{4, 0, 1000, 1000, 1};
    // What the process starts with, whatever ran before in this program.
    HostSettings::set_host_mode(0);
    HostSettings::set_camera_input_enabled(true);
    HostSettings::set_overlay_type(0);
    HostSettings::set_overlay_variant(0);
    HostSettings::set_extended_input_spaces(false);
    {
        // A refused load must leave every setting as it was, so this block has to run before the
        // accepted loads change them.
        host::HostOptions other;
        other.name = "com.other.host";
        host::Host host(other);
        host::Plugin plugin(host, *OfxGetPlugin(0));
        EXPECT_EQ(plugin.load().code(), kOfxStatErrMissingHostFeature);
        EXPECT_EQ(settings(), initial);
    }
    // The second pass uses a new host and plug-in while the settings already hold the loaded
    // values; loading again must give the same result.
    for (int load = 0; load < 2; ++load) {
        InProcess frame;
        ASSERT_FALSE(frame.plugin.load());
        EXPECT_EQ(settings(), loaded);
    }
}

TEST(EffectContext, TheBaseDefinesNothingAndKeepsTheState) {
    // Made without user data or effect, so the base methods must work on the state alone.
    ofx::EffectContext context(8195, 8192, nullptr, nullptr);
    State state;
    // Both values are set by hand so that a replaced state shows: default_state() has
    // precision_half true, and a context that returned it would fail below.
    state.grain_options.amount.value = 42.0f;
    state.input.precision_half = false;
    const OFX::InstanceChangedArgs changed{OFX::eChangeUserEdit, 0.0, {1, 1}};
    // The methods take the state by value and it is not moved from, so each of the four calls
    // starts from the same values.
    for (const State& result :
         {context.disable(state, changed, "x"), context.changed_param(state, changed, "x"),
          context.refresh_profiles(state, changed, "x"), context.update_state(state, OFX::RenderArguments{})}) {
        EXPECT_EQ(result.grain_options.amount.value, 42.0f);
        EXPECT_FALSE(result.input.precision_half);
    }
    // Addresses are compared, not contents: the context must hand out the one shared default state
    // and no copy of it.
    EXPECT_EQ(&context.default_state(), &ofx::default_state());
    EXPECT_EQ(&ofx::default_state(), &ofx::default_state());
    EXPECT_TRUE(ofx::default_state().input.precision_half);
}

}  // namespace
}  // namespace velotone::testing

// Supplies the frame's list of plug-ins for this program, with this single factory at index 0, the
// index InProcess asks for.
void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    using velotone::testing::Factory;
    const velotone::ofx::Identity identity = velotone::ofx::all_tools_identity();
    // Static because the list keeps only a pointer to it, and the tests use it through factory()
    // for the rest of the run. Constructing it also makes the describe contexts, which write to
    // the journal.
    static Factory factory(identity.identifier, identity.label, identity.description, identity.version,
                           identity.tool_mask, identity.second_mask, velotone::testing::probe_catalog());
    velotone::testing::factory() = &factory;
    // Must come straight after the construction, before anything else is noted. The static is
    // built on the first call only, so a second call would overwrite these entries with whatever
    // the journal held then.
    velotone::testing::construction_entries() = velotone::testing::journal().take();
    ids.push_back(&factory);
}
