// velotone-render over the shipped bundle: the listing names exactly the
// parameters of the shipped identity with their pages, and --set reaches
// each of them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "image_io.h"
#include "ofx/frame_bundle.h"
#include "render_job.h"

namespace velotone::testing {
namespace {

// Each element is one whole output line, compared character for character, double spaces included.
// Long lines are split into adjacent literals that the compiler joins, so a comma belongs only at
// the end of an entry; inputSource, for instance, is two literals but one element.
const std::vector<std::string> shipped_listing{
    "inputSource  string-choice  default rec_709_g22  options rec_709_g22 (Rec.709) | rec_2020_g22 (Rec.2020) | "
    "apple_gamma (Apple Gamma 2.0) | aces_cct_ap1 (ACEScct (AP1)) | cineon_log (Cineon Film Log)  page inputGroup",
    "cameraExposureComp  double  default 0  range -3 .. 3  step 0.25  page inputGroup",
    "inputTemperature  double  default 0  range -100 .. 100  step 1  page inputGroup",
    "inputTint  double  default 0  range -100 .. 100  step 1  page inputGroup",
    "inputVendorId  string  default \"\"  page inputGroup  (hidden)",
    "inputModelId  string  default \"\"  page inputGroup  (hidden)",
    "inputFormatId  string  default \"\"  page inputGroup  (hidden)",
    "falseColorEnabled  boolean  default false  page falseColorGroup",
    "clippingColorsEnabled  boolean  default false  page falseColorGroup",
    "precisionComputation  string-choice  default half  options half (Normal - fast) | normal (High - slow)  page "
    "propertiesGroup",
    "allDisableButton  push-button  page propertiesGroup",
    "x2es4f5da1dff235dd12ssd  boolean  default false  page propertiesGroup  (hidden)",
};

// The comparison covers the entire output in order, so an added, dropped, moved or reworded line
// fails it.
TEST(ShippedListing, NamesEveryParameterWithItsPage) {
    container_home();
    render::Options options;
    options.bundle = kShippedBundle;
    options.list_params = true;
    std::ostringstream out;
    const Error error = render::run(options, out);
    ASSERT_FALSE(error) << error.message();
    std::vector<std::string> lines;
    std::istringstream listed(out.str());
    // getline drops the line ends, and a final newline adds no empty element, so the lines compare
    // directly with the table.
    for (std::string line; std::getline(listed, line);) lines.push_back(line);
    EXPECT_EQ(lines, shipped_listing);
}

// Each setting renders; those that change the picture change it (the float
// picture of OpenEXR shows the precision too). The hidden ids and the
// disable button change nothing in a picture with every tool at rest.
TEST(ShippedListing, SetReachesEveryParameter) {
    container_home();
    TempDir dir;
    const auto render_with = [&](const std::vector<std::pair<std::string, std::string>>& settings,
                                 const std::string& name) {
        // Fresh options for each call: a setting from one case never carries over into the next,
        // and each picture differs from the one at rest by a single setting.
        render::Options options;
        options.bundle = kShippedBundle;
        // The name of the case becomes the file name, which keeps the renders apart in the shared
        // directory.
        options.output = dir.file(name + ".exr");
        options.settings = settings;
        std::ostringstream out;
        const Error error = render::run(options, out);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda must
        // return the picture. The callers stop on an empty result instead.
        EXPECT_FALSE(error) << name << ": " << error.message();
        return render::read_picture(options.output);
    };
    const auto at_rest = render_with({}, "at_rest");
    ASSERT_TRUE(at_rest);
    // Values are text, as --set takes them: booleans appear as both on and true, and the
    // push-button gets an empty value.
    const struct {
        std::string name;
        std::string value;
        bool changes_picture;
    } cases[] = {
        {"inputSource", "cineon_log", true},   {"cameraExposureComp", "2", true},
        {"inputTemperature", "50", true},      {"inputTint", "-50", true},
        {"inputVendorId", "arri", false},      {"inputModelId", "alexa", false},
        {"inputFormatId", "logc", false},      {"falseColorEnabled", "on", true},
        {"clippingColorsEnabled", "on", true}, {"precisionComputation", "normal", true},
        {"allDisableButton", "", false},       {"x2es4f5da1dff235dd12ssd", "true", false},
    };
    // This compares counts only, twelve with twelve, so a new parameter needs an entry in both
    // tables, under the same name.
    ASSERT_EQ(std::size(cases), shipped_listing.size()) << "one case per listed parameter";
    for (const auto& each : cases) {
        const auto picture = render_with({{each.name, each.value}}, each.name);
        ASSERT_TRUE(picture) << each.name;
        const host::Image& a = at_rest->image;
        const host::Image& b = picture->image;
        // Must come before the comparison below, which reads as many floats from b as a holds.
        ASSERT_EQ(a.byte_size(), b.byte_size());
        // The byte size is turned into a count of floats, so 64 bytes are 16 values. One differing
        // value anywhere makes the picture count as changed.
        const bool changed = !std::equal(a.data(), a.data() + a.byte_size() / sizeof(float), b.data());
        // Checked both ways: a setting expected to do nothing fails if it alters a single value.
        EXPECT_EQ(changed, each.changes_picture) << each.name;
    }
}

}  // namespace
}  // namespace velotone::testing
