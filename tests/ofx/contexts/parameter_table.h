/*
 * Builds tables of expected parameters and compares them with a live instance. The page functions
 * put rows together with a few small builders, taking many defaults and ranges from one default
 * State; expect_page then checks the page itself, the order of its children and, through
 * expect_row, each listed parameter. A row's position in its page is therefore part of the
 * expectation. Fields left empty in a row have a meaning of their own: some stand for a fallback,
 * some skip a check, and others must be empty on the host's side too.
 */
#pragma once

// The parameters of the input, monitoring, output, export, colour checker,
// blur and vignette tools as the host should see them on an instance: kind,
// page, labels, hint, default, range, step and flags, with the defaults and
// ranges the default State gives.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "host/instance.h"
#include "host/param_info.h"
#include "ofx/api/ofx_param.h"
#include "ofx/contexts/builtin_choices.h"
#include "states/state.h"

namespace velotone::testing::parameter_table {

using host::Double2;
using host::ParamValue;
using Strings = std::vector<std::string>;

// One object shared by the test programs' source files that include this header. Rows built from
// it follow the State: a changed default there changes the expectation too, and a test fails only
// if the parameter does not follow.
inline const State defaults;

// The initial flag values suit a plain visible switch, so builders set just what departs from it.
struct Row {
    std::string name;
    std::string type;
    std::string label;
    std::string hint;
    // Empty for a kind that holds no value, such as the push button. expect_row then also skips
    // the animation and evaluate-on-change flags.
    std::optional<ParamValue> default_value;
    std::optional<ParamValue> minimum;
    std::optional<ParamValue> maximum;
    // Left empty, the step is not compared at all. An empty minimum or maximum is compared, and so
    // requires the host to report none.
    std::optional<double> increment;
    bool secret = false;
    bool animates = false;
    bool evaluate_on_change = true;
    Strings options;
    Strings option_values;  // string-valued choices
    // Empty: the label.
    std::string short_label;
    // Falls back to the label in the same way when empty.
    std::string long_label;
};

struct Page {
    std::string name;
    std::string label;
    std::string hint;
    std::string long_label;
    std::vector<Row> rows;  // in the order the page lists them
};

// The common start of the other builders. Default, range and step stay empty until a caller fills
// them in.
inline Row row(std::string name, std::string type, std::string label, std::string hint) {
    Row made;
    made.name = std::move(name);
    made.type = std::move(type);
    made.label = std::move(label);
    made.hint = std::move(hint);
    return made;
}

// A double on its record's value and range; animation at the host's default.
inline Row ranged(std::string name, std::string label, std::string hint, const states::RangedValue& setting,
                  double increment = 1.0) {
    Row made = row(std::move(name), kOfxParamTypeDouble, std::move(label), std::move(hint));
    // The record's numbers are converted so that the value holds a double, the kind a double
    // parameter reports. A value of another kind would compare unequal even with the same number.
    made.default_value = double(setting.value);
    made.minimum = double(setting.min);
    made.maximum = double(setting.max);
    made.increment = increment;
    made.animates = true;
    return made;
}

inline Row switch_row(std::string name, std::string label, bool default_value) {
    Row made = row(std::move(name), kOfxParamTypeBoolean, std::move(label), "");
    made.default_value = default_value;
    return made;
}

// The name serves as the label too, so it is copied and not moved. An empty string still counts as
// a default value, unlike no default, so expect_row checks the flags of these hidden rows.
inline Row stored_id(std::string name) {
    Row made = row(name, kOfxParamTypeString, name, "");
    made.default_value = std::string();
    made.secret = true;
    return made;
}

// With the camera bit: source, exposure, temperature and tint; with the
// chromatic-aberration bit: the defringe.
inline Page input_page(bool defringe) {
    const states::Input& input = defaults.input;
    Row source = row("inputSource", kOfxParamTypeStrChoice, "Source", "Choose Source Stream");
    source.default_value = std::string("rec_709_g22");
    source.options = {"Rec.709", "Rec.2020", "Apple Gamma 2.0", "ACEScct (AP1)", "Cineon Film Log"};
    source.option_values = {"rec_709_g22", "rec_2020_g22", "apple_gamma", "aces_cct_ap1", "cineon_log"};
    // The exposure record has its own min, max and delim, so this row is filled by hand instead of
    // through ranged. The step is one stored unit on the slider's scale: with a delim of 4 it is
    // 0.25.
    const states::Camera::Exposure& exposure = input.camera.exposure;
    Row compensation = row("cameraExposureComp", kOfxParamTypeDouble, "Exposure Comp.", "Camera Exposure Compensation");
    compensation.default_value = double(exposure.compensation);
    compensation.minimum = double(exposure.min);
    compensation.maximum = double(exposure.max);
    compensation.increment = 1.0 / exposure.delim;
    compensation.animates = true;
    Page page{"inputGroup",
              "Input",
              "Input",
              "Processing Input Timeline",
              {source, compensation,
               ranged("inputTemperature", "Temperature Comp.", "Source Temperature Compensation", input.wb.temperature),
               ranged("inputTint", "Tint Comp.", "Source Tint Compensation", input.wb.tint)}};
    // These rows must go in here, between the tint and the stored ids, because expect_page
    // compares the order.
    if (defringe) {
        page.rows.push_back(ranged("cameraCAReductionAmount", "Defringe",
                                   "Apply Purple Defringe (Chromatic Aberrations Reduction)",
                                   input.ca_reduction.amount));
        page.rows.push_back(ranged("cameraCAReductionDetails", "Defringe Radius",
                                   "Apply Purple Defringe (Chromatic Aberrations Details)",
                                   input.ca_reduction.details));
        // The all-tools identity's second mask lacks the bit.
        page.rows.push_back(switch_row("inputEnabled", "Defringe Enabled", input.ca_reduction.enabled));
    }
    for (const char* name : {"inputVendorId", "inputModelId", "inputFormatId"}) page.rows.push_back(stored_id(name));
    return page;
}

// A choice whose options explain themselves: each option's line joins the hint.
inline Row listed_choice(std::string name, std::string label, const Strings& options) {
    // The label is used twice, as label and as first line of the hint, so it must not be moved
    // from. Options "A" and "B" under the label "Size" give the hint "Size", then "A: A" and "B:
    // B" on lines of their own.
    Row made = row(std::move(name), kOfxParamTypeChoice, label, label);
    for (const std::string& option : options) made.hint += "\n" + option + ": " + option;
    // An integer index, the first option. The choice of the input source differs: its default is a
    // string id.
    made.default_value = 0;
    made.options = options;
    return made;
}

inline Page export_page() {
    // The parameter says "disable" while the record says "enabled", so the default is inverted:
    // with the camera profile enabled, the switch starts off.
    Row without = switch_row("exportDisableInputTransform", "Disable Input Transform",
                             !defaults.export_options.enabled.camera_profile);
    // A change to an export setting alters no rendered frame, so the host must not be told to
    // evaluate again. The LUT size below has the same flag.
    without.evaluate_on_change = false;
    Row size = listed_choice("sizeSelector", "LUT Size",
                             Strings(lut_size_choice_options.begin(), lut_size_choice_options.end()));
    size.evaluate_on_change = false;
    // Has no default value, so its flags are not compared.
    Row button = row("exportButton", kOfxParamTypePushButton, "Export LUT",
                     "LUT includes all currently enabled plugin settings (except Grain, Bloom, Halation and Vignette "
                     "effects).");
    return {"exportGroup", "LookBaker", "LookBaker Group", "LookBaker", {without, size, button}};
}

inline Page color_checker_page() {
    return {"cc_Group",
            "Color Checker Generator",
            "Color Checker Group",
            "Color Checker Generator",
            {listed_choice("cc_Selector", "CC Type", Strings(chart_choice_options.begin(), chart_choice_options.end())),
             switch_row("cc_Enabled", "Enabled", defaults.color_checker.enabled)}};
}

// Both defaults are written out as off here and are not read from the default State.
inline Page monitor_page() {
    Row false_colors = switch_row("falseColorEnabled", "False Color IRE, 16 zones", false);
    // The short and long labels differ from the label on this row, so both override the fallback.
    false_colors.short_label = false_colors.long_label = "Check False Colors";
    return {"falseColorGroup",
            "Monitor",
            "Monitor Group",
            "Monitor",
            {false_colors, switch_row("clippingColorsEnabled", "Clipping Indication", false)}};
}

inline Page output_page() {
    return {"outputGroup",
            "Output",
            "Output Group",
            "Output",
            {ranged("outputImpact", "Total Impact", "Apply global film impact correction", defaults.output.opacity)}};
}

inline Page blur_page() {
    // The six rows below have to be the last children of the page, as expect_page tolerates other
    // parameters in front of them on this page.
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

inline Page vignette_page() {
    const states::Vignette& vignette = defaults.vignette_options;
    // The interaction switch is hidden but animates, unlike a plain switch row; the mask switch
    // below animates too but stays visible.
    Row interaction = switch_row("vignettePositionInteraction", "Interaction", vignette.position.in_progress);
    interaction.secret = interaction.animates = true;
    Row mask_mode = switch_row("vignetteMaskMode", "Mask Mode", vignette.mask_view.mode);
    mask_mode.animates = true;
    // A pair of doubles, as a 2D parameter reports its value; the record's coordinates are widened
    // one by one.
    const Double2 centre{vignette.position.coord[0], vignette.position.coord[1]};
    // Only the label is given; the short and long ones stay the host's.
    Row position = row("vignettePosition", kOfxParamTypeDouble2D, "Center", "Position of Vignette Center");
    position.default_value = centre;
    // Range and step are written out here, while the centre above follows the default State.
    position.minimum = Double2{-1, -1};
    position.maximum = Double2{1, 1};
    position.increment = 0.01;
    position.animates = true;
    position.short_label = position.long_label = "vignettePosition";
    return {
        "vignetteGroup",
        "Vignette",
        "Vignette",
        "Vignette",
        {ranged("vignetteExposure", "Exposure", "Apply Vignette Exposure", vignette.exposure),
         ranged("vignetteGradientSize", "Size", "Apply Vignette Size", vignette.gradient.size),
         ranged("vignetteGradientFeather", "Feather", "Apply Vignette Feather", vignette.gradient.feather), interaction,
         ranged("vignetteRatio", "Aspect Ratio", "Apply Vignette Aspect Ratio", vignette.ratio), position, mask_mode,
         // The all-tools identity's second mask lacks the vignette bit.
         switch_row("vignetteEnabled", "Enabled", vignette.enabled)}};
}

// A failed ASSERT leaves just this function, so the caller goes on with the next row, and the
// trace names the row that failed.
inline void expect_row(host::Instance& instance, const std::string& page, const Row& row) {
    SCOPED_TRACE(row.name);
    const auto found = instance.param(row.name);
    // Has to come before the result is dereferenced below; on failure it prints the host's error.
    ASSERT_TRUE(found) << found.error().message();
    const host::ParamInfo& info = *found;
    EXPECT_EQ(info.type, row.type);
    EXPECT_EQ(info.page, page);
    EXPECT_EQ(info.parent, "");
    EXPECT_EQ(info.label, row.label);
    // The labels and display range below are read from the parameter's raw properties. The lookup
    // is dereferenced directly, relying on the parameter having been found above.
    const host::PropertySet& props = instance.effect().params().find(row.name)->properties();
    EXPECT_EQ(props.get_string(kOfxPropShortLabel), row.short_label.empty() ? row.label : row.short_label);
    EXPECT_EQ(props.get_string(kOfxPropLongLabel), row.long_label.empty() ? row.label : row.long_label);
    EXPECT_EQ(info.hint, row.hint);
    EXPECT_EQ(info.default_value, row.default_value);
    EXPECT_EQ(info.minimum, row.minimum);
    EXPECT_EQ(info.maximum, row.maximum);
    // Many rows, such as switches and choices, name no step, and what the host reports for them is
    // left open.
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
    EXPECT_EQ(info.option_values, row.option_values);
    // Holds for single doubles; the 2D vignette position is of another type and skips these
    // checks.
    if (info.type == kOfxParamTypeDouble) {
        // The display range is the range.
        EXPECT_EQ(props.get_double(kOfxParamPropDisplayMin), props.get_double(kOfxParamPropMin));
        EXPECT_EQ(props.get_double(kOfxParamPropDisplayMax), props.get_double(kOfxParamPropMax));
        EXPECT_EQ(props.get_string(kOfxParamPropDoubleType), kOfxParamDoubleTypeScale);
    }
}

// The page is itself a parameter to the host, so it is looked up by name like the rows. A missing
// page ends the check before its rows are visited.
inline void expect_page(host::Instance& instance, const Page& page) {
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
    // A copy, since its head may have to be cut off. With eight children on the blur page and six
    // expected rows, the first two are dropped and the last six compared. The size test keeps the
    // cut from reaching before the beginning when children are missing; the comparison then fails
    // as it should.
    Strings children = info->children;
    // The expand tool defines the blur tool's page first and lists its own
    // parameters there before the blur's.
    if (page.name == "blurGroup" && children.size() > names.size())
        children.erase(children.begin(), children.end() - names.size());
    EXPECT_EQ(children, names) << "the page lists its parameters in this order";
    // Reached even if the order was wrong, so one run reports the faulty rows as well. The page
    // name is handed on because each parameter must name it as its page.
    for (const Row& row : page.rows) expect_row(instance, page.name, row);
}

}  // namespace velotone::testing::parameter_table
