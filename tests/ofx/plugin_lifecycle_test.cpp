/*
 * Takes a test bundle through the plug-in life cycle from the host's side: opening it from disk,
 * loading, describing, describing in a context and unloading. TestPlugin joins the bundle, a host
 * and one plug-in, and each test that needs them makes its own, so loads and descriptions are not
 * carried over from one test to the next. The order matters: describe fails before load, and
 * unload fails while an instance lives. Errors convert to true, so ASSERT_FALSE around a call
 * means that it must succeed and EXPECT_TRUE that it must fail.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "ofx/api/ofx_param.h"
#include "support/temp_dir.h"
#include "test_bundle.h"

namespace velotone::testing {
namespace {

TEST(TestBundle, HoldsTwoPluginsAndItsResources) {
    auto bundle = host::Bundle::open(kTestBundle);
    ASSERT_TRUE(bundle) << bundle.error().message();
    ASSERT_EQ((*bundle)->plugin_count(), 2);
    EXPECT_STREQ((*bundle)->plugin(kGainPlugin)->pluginIdentifier, "org.velotone.test.gain");
    EXPECT_STREQ((*bundle)->plugin(kControlsPlugin)->pluginIdentifier, "org.velotone.test.controls");
    EXPECT_EQ((*bundle)->plugin(kControlsPlugin)->pluginVersionMajor, 2u);
    EXPECT_EQ((*bundle)->plugin(kControlsPlugin)->pluginVersionMinor, 1u);
    EXPECT_STREQ((*bundle)->plugin(0)->pluginApi, kOfxImageEffectPluginApi);
    // One past the end and a negative index must both give null, not an out-of-range access.
    EXPECT_EQ((*bundle)->plugin(2), nullptr);
    EXPECT_EQ((*bundle)->plugin(-1), nullptr);
    EXPECT_TRUE(std::filesystem::is_regular_file((*bundle)->resources() + "/test_effects.json"));
}

TEST(TestBundle, OpeningSomethingElseFailsWithAReason) {
    TempDir dir;
    // Each case fails one stage later than the one before: no such path, a folder that is no
    // bundle, a bundle folder without a binary, and a binary that is not a loadable library.
    std::filesystem::create_directories(dir.path() / "Empty.ofx.bundle/Contents/Linux-x86-64");
    dir.write("Broken.ofx.bundle/Contents/Linux-x86-64/Broken.ofx", "not a shared object");
    dir.write("folder/file", "");
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {dir.file("missing.ofx.bundle"), "no plug-in bundle at"},
        {dir.file("folder"), "is not a plug-in bundle"},
        {dir.file("Empty.ofx.bundle"), "has no binary"},
        {dir.file("Broken.ofx.bundle"), "cannot load"},
    };
    for (const auto& each : cases) {
        auto bundle = host::Bundle::open(each.path);
        ASSERT_FALSE(bundle) << each.path;
        // Only a fragment is searched for, because the full message may carry more, such as the
        // path.
        EXPECT_NE(bundle.error().message().find(each.reason), std::string::npos) << bundle.error().message();
    }
}

// Apart from the default name, the cases fit a prefix test that ignores case: "MarrowGaterPro 2"
// passes, "marrowgate" is one letter short, and "xmarrowgater" has the word but not at the start.
// An empty name is refused.
TEST(HostName, OnlyMarrowgaterHostsAreAccepted) {
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {host::kDefaultHostName, true}, {"marrowgater", true}, {"MARROWGATER", true},
        {"MarrowGaterPro 2", true},     {"marrowgate", false}, {"Marrowgate", false},
        {"com.other.host", false},      {"", false},           {"xmarrowgater", false},
    };
    for (const auto& each : cases) {
        host::HostOptions options;
        options.name = each.name;
        TestPlugin gain(kGainPlugin, options);
        const Error error = gain.plugin->load();
        EXPECT_EQ(!error, each.accepted) << each.name;
        EXPECT_EQ(gain.plugin->loaded(), each.accepted) << each.name;
        // A refusal must leave the plug-in unloaded and give both the status code and a readable
        // reason.
        if (!each.accepted) {
            EXPECT_EQ(error.code(), kOfxStatErrMissingHostFeature) << each.name;
            EXPECT_NE(error.message().find("Invalid host"), std::string::npos) << error.message();
        }
    }
}

TEST(Describe, SetsTheDescriptorProperties) {
    TestPlugin gain(kGainPlugin);
    EXPECT_TRUE(gain.plugin->describe()) << "describe before load must fail";
    ASSERT_FALSE(gain.plugin->load());
    ASSERT_FALSE(gain.plugin->describe());
    const host::PropertySet& props = gain.plugin->descriptor()->properties();
    EXPECT_EQ(props.get_string(kOfxPropLabel), "Test Gain");
    EXPECT_EQ(props.get_string(kOfxPropLongLabel), "Velotone Test Gain");
    EXPECT_EQ(props.get_string(kOfxImageEffectPluginPropGrouping), "Velotone Tests");
    EXPECT_EQ(props.get_strings(kOfxImageEffectPropSupportedContexts),
              (std::vector<std::string>{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}));
    EXPECT_EQ(props.get_strings(kOfxImageEffectPropSupportedPixelDepths), std::vector<std::string>{kOfxBitDepthFloat});
    // The version is stored as four numbers, and the last one, at index 3, is 1.
    EXPECT_EQ(props.dimension(kOfxPropVersion), 4);
    EXPECT_EQ(props.get_int(kOfxPropVersion, 3), 1);
    EXPECT_EQ(props.get_int(kOfxImageEffectPluginPropHostFrameThreading), 0);
    EXPECT_EQ(props.get_string(kOfxImageEffectPluginRenderThreadSafety), kOfxImageEffectRenderInstanceSafe);
    EXPECT_EQ(props.get_string(kOfxPluginPropFilePath), gain.bundle->path());
}

TEST(DescribeInContext, DefinesClipsAndParameters) {
    TestPlugin controls(kControlsPlugin);
    // No load call comes first: prepare takes a fresh plug-in all the way to a described filter
    // context. The general context is then refused, without harm to the filter description read
    // below.
    ASSERT_FALSE(controls.plugin->prepare(kOfxImageEffectContextFilter));
    const Error general = controls.plugin->describe_in_context(kOfxImageEffectContextGeneral);
    EXPECT_EQ(general.code(), kOfxStatErrUnsupported) << "the controls effect declares the filter context only";

    const host::Effect* described = controls.plugin->context_descriptor(kOfxImageEffectContextFilter);
    ASSERT_NE(described, nullptr);
    ASSERT_EQ(described->clips().size(), 2u);
    EXPECT_EQ(described->clips()[0]->properties().get_strings(kOfxImageEffectPropSupportedComponents),
              std::vector<std::string>{kOfxImageComponentRGBA});

    const host::ParamSet& params = described->params();
    std::vector<std::string> names;
    for (const auto& param : params.params()) {
        names.push_back(param->name());
    }
    // Parameters keep the order of definition, and the page and the group count as parameters
    // themselves.
    EXPECT_EQ(names, (std::vector<std::string>{"controlsPage", "controlsGroup", "amount", "centre", "count", "linked",
                                               "mode", "profile", "journal", "reset"}));
    const host::ParamInfo page = host::describe_param(*params.find("controlsPage"));
    // The page lists the group and also the group's members, so "amount" is a child of the page
    // while its parent is "controlsGroup".
    EXPECT_EQ(page.children, (std::vector<std::string>{"controlsGroup", "amount", "centre", "count", "linked", "mode",
                                                       "profile", "journal", "reset"}));

    const host::ParamInfo amount = host::describe_param(*params.find("amount"));
    EXPECT_EQ(amount.type, kOfxParamTypeDouble);
    EXPECT_EQ(amount.label, "Amount");
    EXPECT_EQ(amount.parent, "controlsGroup");
    EXPECT_EQ(std::get<double>(*amount.default_value), 25.0);
    EXPECT_EQ(std::get<double>(*amount.maximum), 100.0);

    const host::ParamInfo centre = host::describe_param(*params.find("centre"));
    EXPECT_EQ(centre.label, "Centre");
    // Defaults and limits of a two-dimensional parameter are held per component, here x 0.25 and y
    // -0.5.
    EXPECT_EQ(std::get<host::Double2>(*centre.default_value), (host::Double2{0.25, -0.5}));
    EXPECT_EQ(std::get<host::Double2>(*centre.minimum), (host::Double2{-1.0, -1.0}));
    EXPECT_EQ(params.find("centre")->properties().get_int(kOfxParamPropUseHostOverlayHandle), 0)
        << "the host has no overlay handle, so the plug-in must not ask for one";

    const host::ParamInfo mode = host::describe_param(*params.find("mode"));
    EXPECT_EQ(mode.options, (std::vector<std::string>{"Soft", "Hard"}));
    // The hint is the parameter's own text followed by a line for each option, in the order of the
    // options.
    EXPECT_EQ(mode.hint, "Blend mode\nSoft: gentle\nHard: strong");
    // The default is an index into the options, so 1 means "Hard".
    EXPECT_EQ(std::get<int>(*mode.default_value), 1);

    const host::ParamInfo profile = host::describe_param(*params.find("profile"));
    EXPECT_EQ(profile.options, (std::vector<std::string>{"Fine grain", "Coarse grain"}));
    // Labels and stored values are separate lists that match by position. The default below is the
    // stored value "coarse", not the label "Coarse grain".
    EXPECT_EQ(profile.option_values, (std::vector<std::string>{"fine", "coarse"}));
    EXPECT_EQ(std::get<std::string>(*profile.default_value), "coarse");
    EXPECT_FALSE(profile.animates);

    const host::ParamInfo journal = host::describe_param(*params.find("journal"));
    EXPECT_TRUE(journal.secret);
    EXPECT_EQ(journal.type, kOfxParamTypeString);
}

TEST(Unload, WaitsForTheInstances) {
    TestPlugin gain(kGainPlugin);
    auto instance = gain.instance();
    ASSERT_TRUE(instance);
    EXPECT_TRUE(gain.plugin->unload()) << "unload must refuse while an instance exists";
    // Destroying the instance is all it takes: the refused unload leaves the plug-in in a state
    // where the next attempt succeeds.
    instance.reset();
    EXPECT_FALSE(gain.plugin->unload());
    EXPECT_FALSE(gain.plugin->loaded());
}

}  // namespace
}  // namespace velotone::testing
