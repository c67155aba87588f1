// Every parameter of the input, monitoring, output, export, colour checker,
// blur and vignette tools as the host sees it on an instance: kind, page,
// labels, hint, default, range, step and flags, with the defaults and ranges
// the default State gives.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/param_info.h"
#include "ofx/api/ofx_param.h"
#include "ofx/contexts/context_plugins.h"

namespace velotone::testing {
namespace {

using host::Double2;
using host::ParamValue;
using Strings = std::vector<std::string>;

const State defaults;

struct Row {
    std::string name;
    std::string type;
    std::string label;
    std::string hint;
    std::optional<ParamValue> default_value;
    std::optional<ParamValue> minimum;
    std::optional<ParamValue> maximum;
    std::optional<double> increment;
    bool secret = false;
    bool animates = false;
    bool evaluate_on_change = true;
    Strings options;
    // Empty: the label.
    std::string short_label;
    std::string long_label;
};

struct Page {
    std::string name;
    std::string label;
    std::string hint;
    std::string long_label;
    std::vector<Row> rows;  // in the order the page lists them
};

Row row(std::string name, std::string type, std::string label, std::string hint) {
    Row made;
    made.name = std::move(name);
    made.type = std::move(type);
    made.label = std::move(label);
    made.hint = std::move(hint);
    return made;
}

// A double on its record's value and range; animation at the host's default.
Row ranged(std::string name, std::string label, std::string hint, const states::RangedValue& setting,
           double increment = 1.0) {
    Row made = row(std::move(name), kOfxParamTypeDouble, std::move(label), std::move(hint));
    made.default_value = double(setting.value);
    made.minimum = double(setting.min);
    made.maximum = double(setting.max);
    made.increment = increment;
    made.animates = true;
    return made;
}

Row switch_row(std::string name, std::string label, bool default_value) {
    Row made = row(std::move(name), kOfxParamTypeBoolean, std::move(label), "");
    made.default_value = default_value;
    return made;
}

Page monitor_page() {
    Row false_colors = switch_row("falseColorEnabled", "False Color IRE, 16 zones", false);
    false_colors.short_label = false_colors.long_label = "Check False Colors";
    return {"falseColorGroup",
            "Monitor",
            "Monitor Group",
            "Monitor",
            {false_colors, switch_row("clippingColorsEnabled", "Clipping Indication", false)}};
}

Page output_page() {
    return {"outputGroup",
            "Output",
            "Output Group",
            "Output",
            {ranged("outputImpact", "Total Impact", "Apply global film impact correction", defaults.output.opacity)}};
}

Page blur_page() {
    const states::Blur& blur = defaults.blur;
    return {"blurGroup",
            "Blur",
            "Blur",
            "Blur",
            {ranged("blurRRadius", "Red Radius", "Apply Blur Red Channel", blur.r_radius),
             ranged("blurGRadius", "Green Radius", "Apply Blur Green Channel", blur.g_radius),
             ranged("blurBRadius", "Blue Radius", "Apply Blur Blue Channel", blur.b_radius),
             switch_row("blurGang", "Gang", blur.gang),
             // The all-tools identity's second mask is not the blur bit alone.
             switch_row("blurEnabled", "Enabled", blur.enabled), switch_row("blurLegacy", "Legacy", blur.legacy)}};
}

Page vignette_page() {
    const states::Vignette& vignette = defaults.vignette_options;
    Row interaction = switch_row("vignettePositionInteraction", "Interaction", vignette.position.in_progress);
    interaction.secret = interaction.animates = true;
    Row mask_mode = switch_row("vignetteMaskMode", "Mask Mode", vignette.mask_view.mode);
    mask_mode.animates = true;
    const Double2 centre{vignette.position.coord[0], vignette.position.coord[1]};
    // Only the label is given; the short and long ones stay the host's.
    Row position = row("vignettePosition", kOfxParamTypeDouble2D, "Center", "Position of Vignette Center");
    position.default_value = centre;
    position.minimum = Double2{-1, -1};
    position.maximum = Double2{1, 1};
    position.increment = 0.01;
    position.animates = true;
    position.short_label = position.long_label = "vignettePosition";
    return {"vignetteGroup",
            "Vignette",
            "Vignette",
            "Vignette",
            {ranged("vignetteExposure", "Exposure", "Apply Vignette Exposure", vignette.exposure),
             ranged("vignetteGradientSize", "Size", "Apply Vignette Size", vignette.gradient.size),
             ranged("vignetteGradientFeather", "Feather", "Apply Vignette Feather", vignette.gradient.feather),
             interaction,
             ranged("vignetteRatio", "Aspect Ratio", "Apply Vignette Aspect Ratio", vignette.ratio),
             position,
             mask_mode,
             // The all-tools identity's second mask lacks the vignette bit.
             switch_row("vignetteEnabled", "Enabled", vignette.enabled)}};
}

void expect_row(host::Instance& instance, const std::string& page, const Row& row) {
    SCOPED_TRACE(row.name);
    const auto found = instance.param(row.name);
    ASSERT_TRUE(found) << found.error().message();
    const host::ParamInfo& info = *found;
    EXPECT_EQ(info.type, row.type);
    EXPECT_EQ(info.page, page);
    EXPECT_EQ(info.parent, "");
    EXPECT_EQ(info.label, row.label);
    const host::PropertySet& props = instance.effect().params().find(row.name)->properties();
    EXPECT_EQ(props.get_string(kOfxPropShortLabel), row.short_label.empty() ? row.label : row.short_label);
    EXPECT_EQ(props.get_string(kOfxPropLongLabel), row.long_label.empty() ? row.label : row.long_label);
    EXPECT_EQ(info.hint, row.hint);
    EXPECT_EQ(info.default_value, row.default_value);
    EXPECT_EQ(info.minimum, row.minimum);
    EXPECT_EQ(info.maximum, row.maximum);
    if (row.increment) {
        EXPECT_EQ(info.increment, row.increment);
    }
    EXPECT_EQ(info.secret, row.secret);
    EXPECT_TRUE(info.enabled);
    if (row.default_value) {
        EXPECT_EQ(info.animates, row.animates);
        EXPECT_EQ(info.evaluate_on_change, row.evaluate_on_change);
    }
    EXPECT_EQ(info.options, row.options);
    if (info.type == kOfxParamTypeDouble) {
        // The display range is the range.
        EXPECT_EQ(props.get_double(kOfxParamPropDisplayMin), props.get_double(kOfxParamPropMin));
        EXPECT_EQ(props.get_double(kOfxParamPropDisplayMax), props.get_double(kOfxParamPropMax));
        EXPECT_EQ(props.get_string(kOfxParamPropDoubleType), kOfxParamDoubleTypeScale);
    }
}

void expect_page(host::Instance& instance, const Page& page) {
    SCOPED_TRACE(page.name);
    const auto info = instance.param(page.name);
    ASSERT_TRUE(info) << info.error().message();
    EXPECT_EQ(info->type, kOfxParamTypePage);
    EXPECT_EQ(info->label, page.label);
    EXPECT_EQ(info->hint, page.hint);
    const host::PropertySet& props = instance.effect().params().find(page.name)->properties();
    EXPECT_EQ(props.get_string(kOfxPropShortLabel), page.label);
    EXPECT_EQ(props.get_string(kOfxPropLongLabel), page.long_label);
    Strings names;
    for (const Row& row : page.rows) names.push_back(row.name);
    EXPECT_EQ(info->children, names) << "the page lists its parameters in this order";
    for (const Row& row : page.rows) expect_row(instance, page.name, row);
}

TEST(ParameterTable, EveryToolParameterAsTheDefaultStateGivesIt) {
    ContextPlugin all(Identity::AllTools);
    auto instance = all.instance();
    ASSERT_TRUE(instance);
    for (const Page& page : {monitor_page(), output_page(), blur_page(), vignette_page()}) {
        expect_page(*instance, page);
    }
}

}  // namespace
}  // namespace velotone::testing
