// Every parameter of the film, print, compression, expand, overscan and
// effect tools as the all-tools bundle describes it to the host, checked
// against the State of defaults: kind, labels, hint, page, default, range,
// increment and flags. Projects store these names; a change here breaks them.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/param_info.h"
#include "ofx/api/ofx_param.h"
#include "ofx/frame_bundle.h"
#include "states/state.h"

namespace velotone::testing {
namespace {

using host::ParamValue;
using Strings = std::vector<std::string>;

// One parameter as the host should see it.
struct Row {
    // Key for the lookup in the plugin's parameter set and for the page's child list. For string
    // choices it is also the expected script name.
    std::string name;
    // One of the kOfxParamType strings. It also decides which checks run on the row, so a wrong
    // type here changes what is compared, not just one line of it.
    std::string type;
    std::string label;
    std::string hint;
    // Name of the page that lists the parameter, empty for a page itself. The child-order test
    // groups rows by this field.
    std::string page;
    // Holds a variant, so the stored alternative counts as well as the number: bool for a toggle,
    // int for integers and choices, double for sliders. Unset for pages and buttons, whose checks
    // end before the default is read.
    std::optional<ParamValue> default_value;
    // Set together with maximum or not at all: the test looks at minimum alone to decide whether
    // both limits are compared.
    std::optional<ParamValue> minimum;
    std::optional<ParamValue> maximum;
    // Filled in by the sliders and compared for double parameters; an integer row leaves it unset.
    std::optional<double> increment;
    // The slider and integer builders turn this on. Toggles, lists and choices stay false unless
    // the row calls animated().
    bool animates = false;
    bool secret = false;
    std::string short_label;  // empty: the label
    std::string long_label;   // empty: the label
    // Option names in index order, since a choice's default is an index into them. A string choice
    // leaves this empty.
    Strings options;

    // Like the two setters below, returns the row itself so calls can be chained on a builder's
    // temporary. The reference is good until the end of that full expression, so the result has to
    // be copied into a Row or a list, as the tables do.
    Row& hidden() {
        secret = true;
        return *this;
    }
    // An empty text here means "same as the label" to the test, so passing one does not make the
    // test expect an empty property.
    Row& labels(std::string short_text, std::string long_text) {
        short_label = std::move(short_text), long_label = std::move(long_text);
        return *this;
    }
    Row& animated() {
        animates = true;
        return *this;
    }
};

// The single-precision 0.1 several sliders step by.
constexpr double step = double(0.1f);

// Common base of the builders below. Default, limits and increment stay unset, flags stay false
// and options stay empty until a builder fills them in.
Row row(std::string name, const char* type, std::string label, std::string hint, std::string page) {
    Row made;
    made.name = std::move(name), made.type = type, made.label = std::move(label), made.hint = std::move(hint);
    made.page = std::move(page);
    return made;
}
// Takes its range as plain numbers, for parameters whose limits are not those of a State setting
// or must be passed in another order. Returning made.animated() copies the row, because the
// function returns by value, so no reference to the local escapes.
Row slider(std::string name, std::string label, std::string hint, std::string page, double value, double min,
           double max, double increment) {
    Row made = row(std::move(name), kOfxParamTypeDouble, std::move(label), std::move(hint), std::move(page));
    made.default_value = value, made.minimum = min, made.maximum = max, made.increment = increment;
    return made.animated();
}
// Picked when a setting object is passed in place of four numbers. It reads value, min and max
// from the setting, so a limit changed in State moves the expected row without an edit here; just
// the increment is spelled out in the table.
template <class Setting>
Row slider(std::string name, std::string label, std::string hint, std::string page, const Setting& setting,
           double increment) {
    return slider(std::move(name), std::move(label), std::move(hint), std::move(page), setting.value, setting.min,
                  setting.max, increment);
}
// Same shape as the slider but with int values and no increment. The int alternative matters: a
// default of 1 stored as 1.0 would not compare equal.
Row integer(std::string name, std::string label, std::string hint, std::string page, int value, int min, int max) {
    Row made = row(std::move(name), kOfxParamTypeInteger, std::move(label), std::move(hint), std::move(page));
    made.default_value = value, made.minimum = min, made.maximum = max;
    return made.animated();
}
// Expects an empty hint and no animation. The few toggles that do animate say so with animated().
Row toggle(std::string name, std::string label, std::string page, bool value) {
    Row made = row(std::move(name), kOfxParamTypeBoolean, std::move(label), "", std::move(page));
    made.default_value = value;
    return made;
}
// A choice stored by string instead of by index. It carries no options, because the description is
// expected to have none.
Row list(std::string name, std::string label, std::string hint, std::string page) {
    Row made = row(std::move(name), kOfxParamTypeStrChoice, std::move(label), std::move(hint), std::move(page));
    made.default_value = std::string();
    return made;
}
// The value is a zero-based index into options: with {"Normal", "Luma"}, 0 selects Normal and 1
// selects Luma. Reordering the options therefore changes what a given default means.
Row choice(std::string name, std::string label, std::string hint, std::string page, int value, Strings options) {
    Row made = row(std::move(name), kOfxParamTypeChoice, std::move(label), std::move(hint), std::move(page));
    made.default_value = value, made.options = std::move(options);
    return made;
}
// Has no default, so the test stops after labels, hint, page and the secret flag.
Row button(std::string name, std::string label, std::string page) {
    return row(std::move(name), kOfxParamTypePushButton, std::move(label), "", std::move(page));
}
// Leaves the row's own page empty, which keeps pages out of the child lists built in the page
// test.
Row page(std::string name, std::string label, std::string hint) {
    return row(std::move(name), kOfxParamTypePage, std::move(label), std::move(hint), "");
}

// A choice's hint lists its options' labels after its own text.
using OptionLabels = std::vector<std::pair<std::string, std::string>>;
// Each pair adds a line break, the option, a colon and its label. "Generator Mode" with {"Noise",
// "Noise Grain"} gains the line "Noise: Noise Grain". The first of the pair should match the name
// in the row's options, as nothing ties the two lists together.
std::string with_option_lines(const std::string& hint, const OptionLabels& options) {
    std::string text = hint;
    for (const auto& [option, label] : options) text += "\n" + option + ": " + label;
    return text;
}

// Rows that share a page must stand in the order the tool defines them, since the page test
// compares the sequence. Push/Pull has no State setting behind it here: its default 0 and range -2
// to 2 are written out.
std::vector<Row> film_rows(const State& d) {
    const states::Developer& dev = d.input.developer;
    return {
        page("profilesGroup", "Film", "Velotone Film Profiles"),
        list("profileList", "Profile", "Choose Film Profile", "profilesGroup"),
        button("filmDownloadButton", "Download Profiles", "profilesGroup").hidden(),
        slider("indexISO", "Push/Pull (Ev)", "Apply Film Pull/Push Correction", "profilesGroup", 0.0, -2.0, 2.0, 0.01),
        toggle("profileEnabled", "Enabled", "profilesGroup", d.film.enabled),
        page("developerGroup", "Film Developer", "Film Developer Preparation")
            .labels("Developer", "Film Developer Preparation"),
        slider("developerContrastGain", "Contrast Boost", "Contrast Boost", "developerGroup", dev.contrast, step),
        slider("developerContrastBase", "Gamma Correction", "Gamma Correction", "developerGroup", dev.midtone_point,
               step),
        slider("developerContrastColor", "Color Separation", "Color Separation", "developerGroup", dev.color_contrast,
               step),
        slider("developerColorBoost", "Color Boost", "Color Boost", "developerGroup", dev.color_boost, step),
        toggle("developerEnabled", "Enabled", "developerGroup", dev.enabled),
    };
}

// Fills two pages, the print options and the color head. Exposure mixes both sources: its default
// comes from State, its range of -3 to 3 is fixed here.
std::vector<Row> print_rows(const State& d) {
    const states::Print& p = d.print_options;
    const std::string print = "printCorrectionGroup", head = "colorHeadGroup";
    // Built by hand because integer() would demand a range and turn animation on. With minimum
    // unset the limit check is skipped, and animates is expected to be false.
    Row hash = row("printProfileHash", kOfxParamTypeInteger, "Current Print Hash", "", print);
    hash.default_value = 0, hash.secret = true;
    return {
        page(print, "Print", "Print Options"),
        list("printProfileList", "Profile", "Choose Print Profile", print),
        button("printDownloadButton", "Download Profiles", print).hidden(),
        slider("printIndexISO", "Target White", "Target White", print, 0.0, -2.0, 2.0, 0.01),
        hash,
        slider("printCorrectionExposure", "Exposure (Ev)", "Apply film positive slide Exposure correction", print,
               p.exposure, -3.0, 3.0, 0.01),
        slider("printCorrectionContrast", "Tonal Contrast", "Apply film positive slide Contrast correction", print,
               p.tonal_contrast, 1.0),
        slider("printCorrectionColorDensity", "Color Density", "Apply film positive slide Color Density correction",
               print, p.color_density, 1.0),
        slider("printCorrectionSaturation", "Saturation", "Apply film saturation correction", print, p.saturation, 1.0),
        toggle("printCorrectionFilmEmulation", "Analogue Range Limiter", print, p.print_film_emulation),
        toggle("printCorrectionEnabled", "Enabled", print, p.enabled),
        page(head, "Color Head", "YMC Color Head").labels("YMC CH", "Color Head"),
        slider("slideColorHeadYellow", "Yellow - Blue", "Apply Yellow Filter", head, p.color_head.yellow, 1.0),
        slider("slideColorHeadMagenta", "Magenta - Green", "Apply Magenta Filter", head, p.color_head.magenta, 1.0),
        slider("slideColorHeadCyan", "Cyan - Red", "Apply Cyan Filter", head, p.color_head.cyan, 1.0),
        toggle("colorHeadGang", "Gang", head, p.color_head.colors_gang).labels("Gang", "Gang Filters"),
        slider("colorHeadShadowsHue", "Shadows Tone", "Shadow Tone", head, p.toning.shadows, 1.0),
        slider("colorHeadMidtonesHue", "Midtones Tone", "Midtones Tone", head, p.toning.midtones, 1.0),
        slider("colorHeadHighlightsHue", "Highlights Tone", "Highlight Tone", head, p.toning.highlights, 1.0),
        slider("colorHeadPreserveExposure", "Preserve Exposure", "Preserve Exposure", head,
               p.color_head.preserve_exposure, 1.0),
        slider("colorHeadImpact", "Impact", "CH Impact", head, p.color_head.blending.opacity, 1.0),
        toggle("colorHeadEnabled", "Enabled", head, p.color_head.enabled)
            .labels("Enabled", "Enable Color Head")
            .animated(),
    };
}

// There is no row for blurGroup itself, so its labels are not compared from this table. The page
// test still finds that page, because it takes page names from the rows' page field.
std::vector<Row> compression_and_expand_rows(const State& d) {
    const states::FilmCompression& c = d.film_compression;
    const std::string page_name = "filmCompressionGroup";
    return {
        page(page_name, "Film Compression", "Film Compression")
            .labels("Film Compression", "Processing Film Compression"),
        slider("compressionLevel", "Impact", "Impact", page_name, c.impact, step),
        slider("compressionWhitePoint", "White Point", "White Point", page_name, c.white_point, step),
        slider("compressionToneRange", "Tonal Range", "Tonal Range", page_name, c.range, step),
        slider("compressionPreserveSaturation", "Color Density", "Color Density", page_name, c.color_density, step),
        toggle("filmCompressionGroupEnabled", "Enabled", page_name, c.enabled),
        // The expand tool's page keeps the name projects store; the blur
        // tool defines the same page after it.
        slider("blackPoint", "Black Point", "Apply black point correction", "blurGroup", d.expand.blacks, 1.0),
        slider("whitePoint", "White Point", "Apply white point correction", "blurGroup", d.expand.whites, 1.0),
        choice("colorMode", "Color Mode",
               with_option_lines("Choose Expanding Color Mode", {{"Normal", "Normal"}, {"Luma", "Luma"}}), "blurGroup",
               d.expand.value.mode, {"Normal", "Luma"}),
        toggle("expandEnabled", "Enabled", "blurGroup", d.expand.enabled),
    };
}

// Both gate lists expect no options, while the perforation and orientation choices are fixed lists
// whose State defaults are indexes into the names given beside them.
std::vector<Row> overscan_rows(const State& d) {
    const states::Overscan& o = d.overscan;
    const std::string p = "overscanName";
    return {
        page(p, "Overscan", "Overscan"),
        list("overscanGateSelector", "Gate Type", "Choose Film Gate Type", p),
        list("overscanGateShapeShapeSelector", "Gate Shape", "Choose Film Gate Shape", p),
        choice(
            "overscanPerforationType", "Perforation Mode",
            with_option_lines("Perforation Mode", {{"Negative", "Negative"}, {"Positive", "Positive"}, {"OFF", "OFF"}}),
            p, o.perforation_mode, {"Negative", "Positive", "OFF"}),
        choice("overscanOrientation", "Film Orientation",
               with_option_lines("Film Orientation", {{"Vertical", "Vertical"}, {"Horizontal", "Horizontal"}}), p,
               o.film_orientation, {"Vertical", "Horizontal"}),
        slider("overscanExposure", "Exposure", "Scanner Exposure", p, o.exposure, -2.0, 2.0, 0.01),
        slider("overscanScale", "Scale", "Film Gate Scale Factor", p, o.scale, 0.1),
        slider("overscanLensZoom", "Lens Zoom", "Film Overscan Lens Zoom", p, o.lens_zoom, 0.1),
        slider("overscanLensOffsetX", "Offset X", "Film Overscan Offset X", p, o.offset_x, 0.1),
        slider("overscanLensOffsetY", "Offset Y", "Film Overscan Offset Y", p, o.offset_y, 0.1),
        slider("overscanGateDefocus", "Gate Defocus", "Film Gate Defocus", p, o.gate_defocus, 0.1),
        toggle("overscanGateChangingOn", "Static Gate", p, o.static_gate),
        toggle("overscanFlip", "Flip", p, o.flip),
        toggle("overscanEnabled", "Enabled", p, o.enabled),
    };
}

// Film Resolution uses the slider overload with plain numbers so that max can be passed as the
// lower limit and min as the upper. The setting overload would hand them over unswapped and expect
// a range running from 100 down to 0.
std::vector<Row> grain_rows(const State& d) {
    const states::Grain& g = d.grain_options;
    const std::string p = "grainGroup";
    // Made apart from the table but placed by name between Uniformity and Enabled, its position in
    // the page's child order.
    Row clustered = toggle("grainIsClustered", "Clustered", p, g.is_clustered).animated().hidden();
    return {
        page(p, "Film Grain", "Film Grain").labels("Film Grain Emulation", "Film Grain Emulation"),
        list("grainProfileSelector", "Profile", "Choose Film Grain Profile", p),
        slider("grainSizeScale", "Size", "Apply Grain Size", p, g.scale, 0.01),
        slider("grainAmount", "Amount", "Apply Total Grain Amount", p, g.amount, 1.0),
        // The record keeps this range reversed; the slider runs 0..100.
        slider("grainResolutionFactor", "Film Resolution", "Apply Total Film Resolution", p, g.resolution_factor.value,
               g.resolution_factor.max, g.resolution_factor.min, 0.1),
        slider("grainShadows", "Shadows", "Apply Grain Shadows Amount", p, g.shadows, 1.0),
        slider("grainMidtones", "Midtones", "Apply Grain Midtones Amount", p, g.midtones, 1.0),
        slider("grainHighlights", "Highlights", "Apply Grain Highlights Amount", p, g.highlights, 1.0),
        slider("grainColorAmount", "Chroma", "Apply Grain Chroma Amount", p, g.color, 1.0),
        choice("grainResolutionType", "Film Type",
               with_option_lines("Film Type", {{"Negative", "Negative"}, {"Positive", "Positive"}}), p,
               int(g.resolution_type), {"Negative", "Positive"}),
        choice("grainTypeGenerator", "Mode",
               with_option_lines("Generator Mode", {{"Analogue", "Analogue Grain"}, {"Noise", "Noise Grain"}}), p, 0,
               {"Analogue", "Noise"}),
        slider("grainClusterSize", "Uniformity", "Apply Grain Uniformity Amount", p, g.cluster_size, 0.4, 3.0, 0.001)
            .hidden(),
        clustered,
        toggle("grainEnabled", "Enabled", p, g.enabled),
    };
}

// A hidden row still counts as a child of its page: Blue Comp. is expected between Hue and Impact
// even though the host is told to keep it secret.
std::vector<Row> halation_rows(const State& d) {
    const states::Halation& h = d.halation_options;
    const std::string p = "halationGroup";
    return {
        page(p, "Halation", "Halation").labels("Halation", "Processing Halation From Red Wave Components"),
        list("halationProfileSelector", "Profile", "Choose Halation Profile", p),
        slider("halationExposureThresholdLow", "Source Limiter", "Set Source Brightness Limiter", p, h.exposure.low,
               1.0),
        slider("halationExposureThresholdHigh", "Background Gain", "Set Background Gain Level", p, h.exposure.high,
               1.0),
        slider("halationEdgeBlending", "Smoothness", "Set Halation Smoothness", p, h.smoothness, 1.0),
        slider("halationDiffusion", "Local Diffusion", "Apply Local Halation Diffusion", p, h.local_diffusion, 1.0),
        slider("halationSaveLights", "Global Diffusion", "Apply Global Halation and Scattering", p, h.global_diffusion,
               1.0),
        slider("halationPower", "Amplify", "Apply Halation Amplify", p, h.power, 1.0),
        slider("halationHue", "Hue", "Apply Halation Hue", p, h.hue, 1.0),
        // The all-tools identity leaves the blue compensation bit clear.
        slider("halationDefringe", "Blue Comp.", "Set Blue Compensation under Halation", p, h.blue_compensation, 1.0)
            .hidden(),
        slider("halationOpacity", "Impact", "Apply Halation Impact", p, h.opacity, 1.0),
        toggle("halationMaskMode", "Mask Mode", p, h.mask_view.mode),
        toggle("halationEnabled", "Enabled", p, h.enabled),
    };
}

// Every slider here takes default and limits from State, some from nested parts of the bloom
// record, and steps by 1.0.
std::vector<Row> bloom_rows(const State& d) {
    const states::Bloom& b = d.bloom_options;
    const std::string p = "bloomGroup";
    return {
        page(p, "Bloom", "Bloom"),
        list("bloomProfileSelector", "Profile", "Choose Bloom Profile", p),
        slider("bloomHighlightsThreshold", "Highlights", "Apply Highlights Threshold", p, b.bloom.thresholds, 1.0),
        slider("bloomFalloff", "Source Limiter", "Apply Source Limiter Level", p, b.falloff, 1.0),
        slider("bloomDetails", "Details", "Apply Details Filter", p, b.edges_mask.details_radius, 1.0),
        slider("bloomDiffusionDepth", "Diffusion", "Apply Diffusion Depth", p, b.bloom.diffusion_amount, 1.0),
        slider("bloomAmplifyBrightness", "Amplify", "Apply Amplify Emitter Brightness", p, b.bloom.brightness_amplify,
               1.0),
        slider("bloomLightsMaskLevel", "Save Lights", "Apply Save Lights Level", p, b.lights_mask_level, 1.0),
        slider("bloomSaturation", "Saturation", "Apply Bloom Saturation Level", p, b.saturation, 1.0),
        slider("bloomImpact", "Impact", "Apply Bloom Impact", p, b.impact, 1.0),
        toggle("bloomMaskMode", "Mask Mode", p, b.mask_view.mode),
        toggle("bloomCorrectionEnabled", "Enabled", p, b.enabled),
    };
}

// The number of rows follows the State: three to begin with, five for each damage type and six at
// the end, so two types would give 19.
std::vector<Row> damage_rows(const State& d) {
    const states::FilmDamage& f = d.film_damage;
    const std::string main = "filmDamageGroup", custom = "filmDamageGroup / Custom";
    // Rows for the two pages may be mixed, as order counts within one page. The main page ends up
    // with the profile, Total Amount, Amount Jitter and Enabled; the custom page gets the per-type
    // rows, then the global period, opacity and chromaticity.
    std::vector<Row> rows{
        page(main, "Film Damage", "Film Damage"),
        page(custom, "Film Damage / Custom", "Film Damage / Custom"),
        list("filmDamageGlobalPresetSelector", "Profile", "Choose Film Damage Profile", main),
    };
    // The order of damage_types becomes the order of the parameters on the custom page, so
    // reordering the array in State changes the expected child list.
    for (const states::PatchState& type : f.damage_types) {
        // The type's name becomes part of stored parameter names. A type called Dust, for
        // instance, would give "filmDamageGroupDust_amount" with the label "Dust Amount", so
        // renaming a type renames its five parameters.
        const std::string n = type.name, prefix = "filmDamageGroup" + n;
        // The setting is converted to int for the integer parameter, which drops any fraction:
        // 12.7 would be expected as 12.
        rows.push_back(integer(prefix + "_amount", n + " Amount", n + " Amount", custom, int(type.amount.value),
                               int(type.amount.min), int(type.amount.max)));
        // The label is the bare word and the type's name appears in the hint, unlike the amount
        // and enabled rows, which carry it in the label.
        rows.push_back(slider(prefix + "_scale", "Scale", n + " Scale", custom, type.scale, 0.1));
        rows.push_back(
            slider(prefix + "_size_balance", "Size Balance", n + " Size Balance", custom, type.size_balance, 0.1));
        rows.push_back(slider(prefix + "_negative_balance", "White-Black", n + " White-Black", custom,
                              type.negative_balance, 0.1));
        rows.push_back(toggle(prefix + "_enabled", n + " Enabled", custom, type.enabled));
    }
    // Elements of a braced list are const, so each row is copied into the loop variable and again
    // into the vector. The upper limit of Global Period is the State's length, not a fixed number.
    for (Row row : {
             slider("amountImpactDamageGroup", "Total Amount", "Total Amount", main, f.total_amount, 0.1),
             integer("filmDamageGlobalPeriod", "Global Period", "The Frequency of Amount Changing in Frames", custom,
                     f.period, 1, f.length),
             slider("filmDamageGlobalOpacity", "Global Opacity", "Global Opacity", custom, f.opacity, 0.1),
             slider("filmDamageGlobalChromaticity", "Global Chromaticity", "Global Chromaticity", custom,
                    f.chromaticity, 0.1),
             toggle("filmDamageAmountJitter", "Amount Jitter", main, f.amount_jitter)
                 .labels("Amount Jitter", "Amount Jitter Enabled"),
             toggle("filmDamageEnabled", "Enabled", main, f.enabled).labels("All Damage Enabled", "All Damage Enabled"),
         })
        rows.push_back(row);
    return rows;
}

// Both tools have the same layout: a profile, a period in frames with a fixed range of 1 to 120,
// impact sliders and an enable toggle. Each component's impact member is a setting of its own,
// separate from the tool's total impact.
std::vector<Row> breath_and_weave_rows(const State& d) {
    const states::FilmBreath& b = d.film_breath;
    const states::GateWeave& w = d.gate_weave;
    return {
        page("filmBreath", "Film Breath", "Film Breath"),
        list("filmBreathProfileSelector", "Profile", "Choose Film Breath profile", "filmBreath"),
        integer("filmBreathPeriod", "Period", "Breath Duration In Frames", "filmBreath", b.period, 1, 120),
        slider("filmBreathExposure", "Exposure", "Exposure Breath", "filmBreath", b.exposure.impact, 1.0),
        slider("filmBreathContrast", "Tonal Contrast", "Tonal Contrast Breath", "filmBreath", b.contrast.impact, 1.0),
        slider("filmBreathColor", "Color", "Color Breath", "filmBreath", b.color.impact, 1.0),
        slider("filmBreathImpact", "Impact", "Total Impact Breath", "filmBreath", b.impact, 1.0),
        toggle("filmBreathEnabled", "Enabled", "filmBreath", b.enabled),
        page("gateWeave", "Gate Weave", "Gate Weave"),
        list("gateWeaveProfileSelector", "Profile", "Choose Gate Weave profile", "gateWeave"),
        integer("gateWeavePeriod", "Period", "Gate Weave Duration In Frames", "gateWeave", w.period, 1, 120),
        slider("gateWeaveOffset_x", "Translation X", "Horizontal translation Gate Weave Impact", "gateWeave",
               w.translate_curve_x.impact, 1.0),
        slider("gateWeaveOffset_y", "Translation Y", "Vertical translation Gate Weave Impact", "gateWeave",
               w.translate_curve_y.impact, 1.0),
        slider("gateWeaveRotate", "Rotation", "Rotation Gate Weave Impact", "gateWeave", w.rotate.impact, 1.0),
        slider("gateWeaveImpact", "Impact", "Total Impact Gate Weave", "gateWeave", w.impact, 1.0),
        toggle("gateWeaveKeepSize", "Auto Zoom", "gateWeave", w.auto_zoom)
            .labels("Zoom and Keep Source Size", "Zoom and Keep Source Size"),
        toggle("gateWeaveEnabled", "Enabled", "gateWeave", w.enabled),
    };
}

// Joins the tables into one list. No page is filled by two of these functions, so their order here
// does not affect the tests, while the order inside each one does.
std::vector<Row> every_row() {
    const State defaults;
    std::vector<Row> rows;
    // The functions are deduced as one pointer type, so a new table must also take a const State&
    // and return a vector of Row.
    for (auto part : {film_rows, print_rows, compression_and_expand_rows, overscan_rows, grain_rows, halation_rows,
                      bloom_rows, damage_rows, breath_and_weave_rows}) {
        // The vector returned by part(defaults) lives until the loop ends, which makes moving its
        // rows out sound. Rows own their strings and values, so they outlive the local State.
        for (Row& row : part(defaults)) rows.push_back(std::move(row));
    }
    return rows;
}

// One plugin serves the whole suite, so it is loaded and described once. That works because the
// tests just read from it; a test that changed the parameters would affect those run after it.
class ParameterTable : public ::testing::Test {
public:
    // GoogleTest calls this once before the suite's first test. The steps depend on each other:
    // the bundle is created, its plugin checked, then the filter context prepared so that its
    // descriptor can be read.
    static void SetUpTestSuite() {
        plugin = new FramePlugin(kAllToolsBundle);
        // The fatal form leaves the function at once, before a null plugin would be dereferenced
        // on the next line.
        ASSERT_TRUE(plugin->plugin);
        // A result that converts to true counts as a failure here.
        ASSERT_FALSE(plugin->plugin->prepare(kOfxImageEffectContextFilter));
    }
    // Clearing the pointer keeps it from dangling if the suite is repeated in the same process;
    // the next setup allocates a new plugin.
    static void TearDownTestSuite() {
        delete plugin;
        plugin = nullptr;
    }
    // Must ask for the same context that setup prepared. It dereferences both pointers unchecked,
    // so it can be used only between suite setup and teardown.
    static const host::ParamSet& params() {
        return plugin->plugin->context_descriptor(kOfxImageEffectContextFilter)->params();
    }
    // Static because the suite hooks are static and GoogleTest builds a new fixture object for
    // each test.
    static FramePlugin* plugin;
};
FramePlugin* ParameterTable::plugin = nullptr;

// Runs from the table to the plugin: each row is looked up by name and compared, with further
// checks chosen by its type. A parameter the table does not know goes unnoticed here, but fails
// the page test if it sits on a page that must match in full.
TEST_F(ParameterTable, EveryParameterIsDescribedAsItsToolDefinesIt) {
    for (const Row& row : every_row()) {
        // Adds the parameter's name to any failure below, which would otherwise show just the two
        // values.
        SCOPED_TRACE(row.name);
        const host::Param* param = params().find(row.name);
        // Fatal, since the pointer is dereferenced next: the first missing parameter ends the
        // whole test. The EXPECT checks after it let the remaining rows run.
        ASSERT_NE(param, nullptr);
        const host::ParamInfo info = host::describe_param(*param);
        const host::PropertySet& props = param->properties();
        EXPECT_EQ(info.type, row.type);
        EXPECT_EQ(info.label, row.label);
        // For "developerGroup" this expects "Developer" from the row's short label; for
        // "profilesGroup", which sets none, it expects the label "Film".
        EXPECT_EQ(props.get_string(kOfxPropShortLabel), row.short_label.empty() ? row.label : row.short_label);
        EXPECT_EQ(props.get_string(kOfxPropLongLabel), row.long_label.empty() ? row.label : row.long_label);
        EXPECT_EQ(info.hint, row.hint);
        EXPECT_EQ(info.page, row.page);
        // Parameters are placed by page alone, so none may report a parent.
        EXPECT_EQ(info.parent, "");
        EXPECT_EQ(info.secret, row.secret);
        // Pages and buttons hold no value, so their rows have no default, range or animation to
        // compare.
        if (row.type == kOfxParamTypePage || row.type == kOfxParamTypePushButton) continue;
        // Compares the variant's type before its value: an int 0 does not equal a double 0.0.
        EXPECT_EQ(info.default_value, row.default_value);
        EXPECT_EQ(info.animates, row.animates);
        EXPECT_TRUE(info.evaluate_on_change);
        // Sliders and integers get here with both limits set. Toggles, choices, lists and the
        // print hash leave them unset and are skipped.
        if (row.minimum) {
            EXPECT_EQ(info.minimum, row.minimum);
            EXPECT_EQ(info.maximum, row.maximum);
        }
        if (row.type == kOfxParamTypeDouble) {
            // An exact comparison with no tolerance, hence the widened step constant: double(0.1f)
            // is about 0.1000000015 and differs from 0.1. A row has to use whichever of the two
            // its tool uses.
            EXPECT_EQ(info.increment, row.increment);
            // The range shown by the slider must equal the full allowed range. Reading the limits
            // as double relies on the row coming from slider(); a double row built without limits
            // would dereference an empty optional.
            EXPECT_EQ(props.get_double(kOfxParamPropDisplayMin), std::get<double>(*row.minimum));
            EXPECT_EQ(props.get_double(kOfxParamPropDisplayMax), std::get<double>(*row.maximum));
            EXPECT_EQ(props.get_string(kOfxParamPropDoubleType), kOfxParamDoubleTypeScale);
        }
        if (row.type == kOfxParamTypeStrChoice) {
            EXPECT_TRUE(info.options.empty()) << "options come on the instance";
            EXPECT_EQ(props.get_string(kOfxParamPropScriptName), row.name);
        }
        if (row.type == kOfxParamTypeChoice) {
            // Order matters as well as content, because the default is an index into this list.
            EXPECT_EQ(info.options, row.options);
        }
    }
}

// Checks the same table from the page's side: the names on each page must match in number and
// sequence.
TEST_F(ParameterTable, PagesListTheirParametersInDefinitionOrder) {
    std::map<std::string, Strings> children;
    for (const Row& row : every_row()) {
        // Hidden parameters and buttons are included, since a page lists them too. The vector
        // keeps table order, while the map sorts the pages by name, which affects just the order
        // in which they are checked.
        if (!row.page.empty()) children[row.page].push_back(row.name);
    }
    for (const auto& [name, expected] : children) {
        SCOPED_TRACE(name);
        // Looked up by the name the rows refer to, so a page without a row of its own, such as
        // blurGroup, is covered as well.
        const host::Param* page = params().find(name);
        ASSERT_NE(page, nullptr);
        // A copy of its own, because it may be cut below. The four expand rows are expected first:
        // if the page listed seven names, the first four would be kept. Taking the smaller size
        // stops resize from padding a shorter list with empty strings.
        Strings listed = host::describe_param(*page).children;
        // The blur tool adds its own parameters to the expand tool's page.
        if (name == "blurGroup") listed.resize(std::min(listed.size(), expected.size()));
        EXPECT_EQ(listed, expected);
    }
}

// Every tool's pages in panel order, the common options page last.
TEST_F(ParameterTable, ThePanelListsTheToolsPagesInPanelOrder) {
    // Collected from the plugin instead of the table, so pages with no rows above, such as
    // "vignetteGroup" and "outputGroup", are part of the check.
    Strings pages;
    for (const auto& param : params().params()) {
        if (param->type() == kOfxParamTypePage) pages.push_back(param->name());
    }
    // A new, missing or moved page fails this comparison. The order differs from the table's:
    // overscan comes after gate weave here, and blurGroup appears once although two tools define
    // it.
    EXPECT_EQ(pages, (Strings{"inputGroup",           "profilesGroup",   "developerGroup",
                              "filmCompressionGroup", "blurGroup",       "printCorrectionGroup",
                              "colorHeadGroup",       "grainGroup",      "halationGroup",
                              "bloomGroup",           "filmDamageGroup", "filmDamageGroup / Custom",
                              "filmBreath",           "gateWeave",       "overscanName",
                              "vignetteGroup",        "falseColorGroup", "outputGroup",
                              "exportGroup",          "cc_Group",        "propertiesGroup"}));
}

}  // namespace
}  // namespace velotone::testing
