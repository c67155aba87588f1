/*
 * Opens the built plug-in bundles under a host made by the test and compares what they declare
 * with fixed expectations: identity, abilities, clips and the common options. FramePlugin supplies
 * a host and the bundle's first plug-in, and a test then drives the OFX actions in their order,
 * load, describe and describe in context, before it reads a descriptor. The actions return an
 * error that converts to true on failure, so ASSERT_FALSE around one means that it must succeed.
 * Both bundles go through expect_common_options, and a change to the common options has to be
 * matched there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame_bundle.h"
#include "host/param_info.h"
#include "ofx/api/ofx_gpu_render.h"
#include "ofx/api/ofx_param.h"

namespace velotone::testing {
namespace {

using Strings = std::vector<std::string>;

// Reads the identity straight from the opened bundle, without loading or describing the plug-in.
TEST(ShippedBundle, OffersOnePluginOfTheShippedIdentity) {
    FramePlugin shipped;
    // The pointer stays null when the bundle could not be opened, so the test stops here instead
    // of dereferencing it.
    ASSERT_TRUE(shipped.plugin);
    EXPECT_EQ(shipped.bundle->plugin_count(), 1);
    EXPECT_EQ(shipped.plugin->identifier(), "com.velotone.marrowgate_monitor.v7");
    EXPECT_EQ(shipped.plugin->version_major(), 7u);
    EXPECT_EQ(shipped.plugin->version_minor(), 5u);
}

TEST(ShippedBundle, DescribeGivesTheIdentityAndAbilities) {
    FramePlugin shipped;
    // Describe is valid after a successful load, and the descriptor's properties are filled by
    // describe, hence two stops before they are read.
    ASSERT_FALSE(shipped.plugin->load());
    ASSERT_FALSE(shipped.plugin->describe());
    const host::PropertySet& props = shipped.plugin->descriptor()->properties();
    const std::string title = "Velotone Monitor Marrowgate 7.5.1";
    // Properties that hold one string. Metal support and spatial awareness belong here and not
    // with the integer flags below, because OFX states them as the words "true" and "false".
    const struct {
        const char* property;
        std::string value;
    } texts[] = {
        {kOfxPropLabel, title},
        {kOfxPropShortLabel, title},
        {kOfxPropLongLabel, title},
        {kOfxPropVersionLabel, "com.velotone.marrowgate_monitor.v7"},
        {kOfxImageEffectPluginPropGrouping, "Film Emulation"},
        {kOfxPropPluginDescription, "Velotone Monitor OFX Plugin is a tool for exposure monitoring and shot matching."},
        {kOfxImageEffectPluginRenderThreadSafety, kOfxImageEffectRenderInstanceSafe},
        {kOfxImageEffectPropMetalRenderSupported, "true"},
        {kOfxImageEffectPropNoSpatialAwareness, "false"},
    };
    // The property name is added to the message, since the failing line is the same for the whole
    // table.
    for (const auto& each : texts) EXPECT_EQ(props.get_string(each.property), each.value) << each.property;
    const struct {
        const char* property;
        int value;
    } flags[] = {
        {kOfxImageEffectPluginPropSingleInstance, 0},
        {kOfxImageEffectPluginPropHostFrameThreading, 1},
        {kOfxImageEffectPropTemporalClipAccess, 0},
        {kOfxImageEffectPluginPropFieldRenderTwiceAlways, 0},
        {kOfxImageEffectPropSupportsMultipleClipPARs, 0},
        {kOfxImageEffectPropSupportsMultiResolution, 0},
        {kOfxImageEffectPropSupportsTiles, 0},
    };
    for (const auto& each : flags) EXPECT_EQ(props.get_int(each.property), each.value) << each.property;
    // The version is one property with four integers, read by index. The first three, 7, 5 and 1,
    // agree with the "7.5.1" in the title.
    EXPECT_EQ((std::vector<int>{props.get_int(kOfxPropVersion, 0), props.get_int(kOfxPropVersion, 1),
                                props.get_int(kOfxPropVersion, 2), props.get_int(kOfxPropVersion, 3)}),
              (std::vector<int>{7, 5, 1, 614}));
    // Whole lists are compared, so an additional context, a missing one or another order fails as
    // well.
    EXPECT_EQ(props.get_strings(kOfxImageEffectPropSupportedContexts),
              (Strings{kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}));
    EXPECT_EQ(props.get_strings(kOfxImageEffectPropSupportedPixelDepths), Strings{kOfxBitDepthFloat});
}

// The common options of describe-in-context, for a plug-in whose identity
// has the Input tool (precision "half" by default) or not.
void expect_common_options(const host::Effect& described, const std::string& precision_default) {
    const auto& clips = described.clips();
    // A hard stop, because the next lines index both clips.
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name(), kOfxImageEffectSimpleSourceClipName);
    EXPECT_EQ(clips[1]->name(), kOfxImageEffectOutputClipName);
    for (const auto& clip : clips) {
        const host::PropertySet& props = clip->properties();
        EXPECT_EQ(props.get_strings(kOfxImageEffectPropSupportedComponents), Strings{kOfxImageComponentRGBA});
        EXPECT_EQ(props.get_int(kOfxImageEffectPropTemporalClipAccess), 0) << clip->name();
        EXPECT_EQ(props.get_int(kOfxImageEffectPropSupportsTiles), 0) << clip->name();
        EXPECT_EQ(props.get_int(kOfxImageClipPropIsMask), 0) << clip->name();
    }

    // The distance to the end counts the page itself and the three parameters after it, 1 + 3 = 4.
    // A tool parameter defined after the page would make it 5, and one defined before it changes
    // nothing.
    const auto& params = described.params().params();
    const host::Param* page = described.params().find("propertiesGroup");
    ASSERT_TRUE(page);
    // The options page comes after every tool's parameters.
    EXPECT_EQ(params.end() -
                  std::find_if(params.begin(), params.end(), [&](const auto& param) { return param.get() == page; }),
              4);
    const host::ParamInfo options = host::describe_param(*page);
    EXPECT_EQ(options.type, kOfxParamTypePage);
    EXPECT_EQ(options.label, "Options");
    EXPECT_EQ(options.hint, "Options");
    EXPECT_EQ(page->properties().get_string(kOfxPropShortLabel), "Options");
    EXPECT_EQ(page->properties().get_string(kOfxPropLongLabel), "Velotone Common Options");
    // The children are compared in order, so this also fixes how the options follow one another on
    // the page.
    EXPECT_EQ(options.children, (Strings{"precisionComputation", "allDisableButton", "x2es4f5da1dff235dd12ssd"}));

    const host::Param* precision_param = described.params().find("precisionComputation");
    ASSERT_TRUE(precision_param);
    const host::ParamInfo precision = host::describe_param(*precision_param);
    EXPECT_EQ(precision.type, kOfxParamTypeStrChoice);
    EXPECT_EQ(precision.label, "Quality");
    EXPECT_EQ(precision.hint, "Choose Precision Computation");
    EXPECT_EQ(precision.parent, "");
    // Values and labels are parallel lists: the stored value "half" is shown as "Normal - fast",
    // and "normal" as "High - slow". The stored value "normal" is therefore not the option
    // labelled "Normal".
    EXPECT_EQ(precision.option_values, (Strings{"half", "normal"}));
    EXPECT_EQ(precision.options, (Strings{"Normal - fast", "High - slow"}));
    // The default holds one of several types. Asking for a string throws if another type is there,
    // which also fails the test.
    EXPECT_EQ(std::get<std::string>(*precision.default_value), precision_default);
    EXPECT_FALSE(precision.animates);
    EXPECT_TRUE(precision.evaluate_on_change);
    EXPECT_EQ(precision_param->properties().get_string(kOfxParamPropScriptName), "precisionComputation");

    const host::ParamInfo disable_all = host::describe_param(*described.params().find("allDisableButton"));
    EXPECT_EQ(disable_all.type, kOfxParamTypePushButton);
    EXPECT_EQ(disable_all.label, "Disable All Tools");
    EXPECT_FALSE(disable_all.secret);

    // This switch is kept from the user's view, yet a change to it still asks for a new render, so
    // both properties are checked together.
    const host::ParamInfo hidden = host::describe_param(*described.params().find("x2es4f5da1dff235dd12ssd"));
    EXPECT_EQ(hidden.type, kOfxParamTypeBoolean);
    EXPECT_EQ(hidden.label, "-");
    EXPECT_TRUE(hidden.secret);
    EXPECT_TRUE(hidden.evaluate_on_change);
    EXPECT_EQ(std::get<bool>(*hidden.default_value), false);
}

TEST(ShippedBundle, DescribeInContextGivesTheClipsAndTheCommonOptions) {
    // One plug-in serves both contexts, so the second prepare runs on a plug-in that the first has
    // already loaded and described.
    FramePlugin shipped;
    for (const std::string context : {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}) {
        SCOPED_TRACE(context);
        ASSERT_FALSE(shipped.plugin->prepare(context));
        expect_common_options(*shipped.plugin->context_descriptor(context), "half");
    }
}

// String-valued choices are an optional feature of OpenFX 1.5: on a host
// without them describe-in-context fails with a message that names the
// missing feature.
TEST(ShippedBundle, DescribeInContextNeedsStringChoices) {
    FramePlugin shipped;
    // The ability is withdrawn before load, so the plug-in meets a host without it from its first
    // action on. Load and describe must still succeed; the failure belongs to describe in context.
    shipped.host.properties().set(kOfxParamHostPropSupportsStrChoice, 0);
    ASSERT_FALSE(shipped.plugin->load());
    ASSERT_FALSE(shipped.plugin->describe());
    const Error error = shipped.plugin->describe_in_context(kOfxImageEffectContextFilter);
    EXPECT_EQ(error.code(), kOfxStatErrMissingHostFeature);
    // The search looks for the property's name anywhere in the message, so the wording around it
    // may change.
    EXPECT_NE(error.message().find("kOfxParamHostPropSupportsStrChoice"), std::string::npos) << error.message();
}

// The standard's strings that do not follow its naming pattern (the name
// without its leading k), as the OpenFX headers define them.
TEST(OfxStrings, TheIrregularOnesAreTheStandardsOwn) {
    // The left column is what this tree's headers define, and the right one spells the expected
    // text out, so an edit to a header cannot change both.
    const struct {
        const char* defined;
        const char* standard;
    } strings[] = {
        {kOfxImageEffectPropProjectPixelAspectRatio, "OfxImageEffectPropPixelAspectRatio"},
        {kOfxImageEffectPluginApi, "OfxImageEffectPluginAPI"},
        {kOfxImagePreMultiplied, "OfxImageAlphaPremultiplied"},
        {kOfxImageUnPreMultiplied, "OfxImageAlphaUnPremultiplied"},
        {kOfxImageFieldNone, "OfxFieldNone"},
        {kOfxImageFieldBoth, "OfxFieldBoth"},
        {kOfxImageFieldLower, "OfxFieldLower"},
        {kOfxImageFieldUpper, "OfxFieldUpper"},
        {kOfxParamPropUseHostOverlayHandle, "kOfxParamPropUseHostOverlayHandle"},
        {kOfxImageEffectOutputClipName, "Output"},
        {kOfxImageEffectSimpleSourceClipName, "Source"},
    };
    // STREQ compares the characters; plain equality would compare the addresses of the two
    // strings.
    for (const auto& each : strings) EXPECT_STREQ(each.defined, each.standard);
}

// The second bundle has its own identifier and label but must offer the same common options as the
// shipped one. It is also taken one step further, to a created instance.
TEST(AllToolsBundle, IsATestBuildOfEveryTool) {
    FramePlugin all_tools(kAllToolsBundle);
    ASSERT_TRUE(all_tools.plugin);
    EXPECT_EQ(all_tools.plugin->identifier(), "com.velotone.marrowgate_monitor_all_tools_test.v7");
    ASSERT_FALSE(all_tools.plugin->prepare(kOfxImageEffectContextFilter));
    EXPECT_EQ(all_tools.plugin->descriptor()->properties().get_string(kOfxPropLabel),
              "Velotone Monitor Marrowgate All Tools Test Build 7.5.1");
    expect_common_options(*all_tools.plugin->context_descriptor(kOfxImageEffectContextFilter), "half");
    auto instance = all_tools.plugin->create_instance(kOfxImageEffectContextFilter);
    // The streamed text is evaluated when the expectation fails, so the error is not asked for
    // when there is an instance.
    EXPECT_TRUE(instance) << instance.error().message();
}

// The first eleven characters decide, in either case. "MarrowgaterPro 12" is cut to the expected
// name and passes. "marrowgate" is one letter short, "marrowgate r" has a space in eleventh place,
// and "xmarrowgater" is cut to "xmarrowgate", so these are refused.
TEST(ShippedBundle, AcceptsOnlyMarrowgaterHosts) {
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"marrowgater", true}, {"MARROWGATER", true},   {"MarrowGater", true},   {"MarrowgaterPro 12", true},
        {"marrowgate", false}, {"Marrowgate", false},   {"marrowgate r", false}, {"com.other.host", false},
        {"", false},           {"xmarrowgater", false},
    };
    for (const auto& each : cases) {
        // Each case gets a new host and plug-in, so no load is influenced by the one before it.
        host::HostOptions options;
        options.name = each.name;
        FramePlugin shipped(kShippedBundle, options);
        const Error error = shipped.plugin->load();
        if (each.accepted) {
            EXPECT_FALSE(error) << each.name << ": " << error.message();
        } else {
            // A refusal has to carry both the status and the text; a load that fails for another
            // reason does not pass as one.
            EXPECT_EQ(error.code(), kOfxStatErrMissingHostFeature) << each.name;
            EXPECT_NE(error.message().find("Invalid host"), std::string::npos) << error.message();
        }
    }
}

// State left behind by unload, or torn down and not built again, would show in the second load.
// The first two steps are hard stops because the last one means nothing without them.
TEST(ShippedBundle, LoadsAgainAfterAnUnload) {
    FramePlugin shipped;
    ASSERT_FALSE(shipped.plugin->load());
    ASSERT_FALSE(shipped.plugin->unload());
    EXPECT_FALSE(shipped.plugin->load());
}

}  // namespace
}  // namespace velotone::testing
