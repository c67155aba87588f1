/*
 * Checks how text becomes a parameter value, how a value is fitted to its parameter's bounds and
 * how a parameter is described in a listing. The parameters are built by hand through param_of, so
 * no plug-in is loaded; a test then sets the bounds, defaults or flags it needs on its own copy.
 * Expected error and listing texts are compared in full, so a change of wording or spacing in the
 * code under test has to be made here too.
 */
#include <gtest/gtest.h>

#include <optional>

#include "numbers.h"
#include "ofx/api/ofx_param.h"
#include "param_text.h"

namespace velotone::render {
namespace {

using host::Double2;
using host::ParamInfo;
using host::ParamValue;

// The type is compared as a std::string because it arrives as a C string, where == would compare
// addresses. The two choice kinds differ in what they hold: a plain choice has labels only and its
// value is an index, while a string choice has labels and stored values.
ParamInfo param_of(const char* type) {
    ParamInfo info;
    info.name = std::string("p");
    info.type = type;
    if (std::string(type) == kOfxParamTypeChoice) {
        info.options = {"Soft", "Hard"};
    } else if (std::string(type) == kOfxParamTypeStrChoice) {
        info.options = {"Fine grain", "Coarse grain"};
        // These values pair with the labels by position, so both lists must keep the same length
        // and order: index 1 is "Coarse grain" to the reader and "coarse" as the value.
        info.option_values = {"fine", "coarse"};
    }
    return info;
}

TEST(ParseValue, ReadsEachKind) {
    // A plain choice gives its index, whether the text is a label in either case or the index
    // itself: "soft" gives 0 and "1" gives 1. A string choice gives the stored value even when the
    // text is its label, so "Coarse grain" gives "coarse".
    const struct {
        const char* type;
        std::string text;
        ParamValue value;
    } cases[] = {
        {kOfxParamTypeDouble, "0.25", 0.25},
        {kOfxParamTypeDouble, "-3e2", -300.0},
        {kOfxParamTypeDouble2D, "0.5,-1", Double2{0.5, -1.0}},
        {kOfxParamTypeInteger, "-7", -7},
        {kOfxParamTypeBoolean, "on", true},
        {kOfxParamTypeBoolean, "False", false},
        {kOfxParamTypeChoice, "Hard", 1},
        {kOfxParamTypeChoice, "soft", 0},
        {kOfxParamTypeChoice, "1", 1},
        {kOfxParamTypeStrChoice, "fine", std::string("fine")},
        {kOfxParamTypeStrChoice, "Coarse grain", std::string("coarse")},
        {kOfxParamTypeString, "any text", std::string("any text")},
    };
    for (const auto& each : cases) {
        const auto value = parse_value(param_of(each.type), each.text);
        // A refused text has no value, so the test must stop here before the dereference below.
        ASSERT_TRUE(value) << each.type << " " << each.text << ": " << value.error().message();
        EXPECT_EQ(*value, each.value) << each.type << " " << each.text;
    }
}

TEST(ParseValue, SaysWhatTheParameterTakes) {
    // An empty text is an error, not zero. Choice "2" is one past the last of the two options and
    // gets the same message as an unknown label. For a string choice the message offers the stored
    // values, not the labels.
    const struct {
        const char* type;
        std::string text;
        std::string message;
    } cases[] = {
        {kOfxParamTypeDouble, "abc", "bad value 'abc' for p: a number is expected"},
        {kOfxParamTypeDouble, "", "bad value '' for p: a number is expected"},
        {kOfxParamTypeDouble2D, "1", "bad value '1' for p: two numbers x,y are expected"},
        {kOfxParamTypeInteger, "1.5", "bad value '1.5' for p: a whole number is expected"},
        {kOfxParamTypeBoolean, "maybe", "bad value 'maybe' for p: true or false is expected"},
        {kOfxParamTypeChoice, "Medium", "bad value 'Medium' for p: one of Soft, Hard is expected"},
        {kOfxParamTypeChoice, "2", "bad value '2' for p: one of Soft, Hard is expected"},
        {kOfxParamTypeStrChoice, "big", "bad value 'big' for p: one of fine, coarse is expected"},
    };
    for (const auto& each : cases) {
        const auto value = parse_value(param_of(each.type), each.text);
        ASSERT_FALSE(value) << each.type << " " << each.text;
        EXPECT_EQ(value.error().message(), each.message);
    }
}

TEST(Numbers, OneRuleADecimalNumberWithTheSpacesAroundItIgnored) {
    // The two parsers are judged apart. "\t-2.5e1 " is -25 as a number, yet the whole-number
    // parser refuses that spelling; 3000000000 fits a double but not an int. "1e999" is beyond a
    // double's range and must be refused, not turned into infinity.
    const struct {
        std::string text;
        std::optional<double> number;
        std::optional<int> whole;
    } cases[] = {
        {"5", 5.0, 5},
        {" 5", 5.0, 5},
        {"5 ", 5.0, 5},
        {"\t-2.5e1 ", -25.0, std::nullopt},
        {"+3", 3.0, 3},
        {".5", 0.5, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"0X1p3", std::nullopt, std::nullopt},
        {"5 5", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"++1", std::nullopt, std::nullopt},
        {"+", std::nullopt, std::nullopt},
        {"  ", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"-Infinity", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"1e999", std::nullopt, std::nullopt},
        {"3000000000", 3e9, std::nullopt},
    };
    for (const auto& each : cases) {
        // An empty optional equals only another empty one, so a single comparison covers both
        // refusal and value.
        EXPECT_EQ(parse_number(each.text), each.number) << "'" << each.text << "'";
        EXPECT_EQ(parse_whole_number(each.text), each.whole) << "'" << each.text << "'";
    }
}

TEST(InRange, NumbersTakeTheNearestEndOfTheirRange) {
    ParamInfo gain = param_of(kOfxParamTypeDouble);
    gain.minimum = 0.0;
    gain.maximum = 8.0;
    EXPECT_EQ(in_range(gain, 9.5), ParamValue(8.0));
    EXPECT_EQ(in_range(gain, -1.0), ParamValue(0.0));
    EXPECT_EQ(in_range(gain, 2.0), ParamValue(2.0));
    ParamInfo point = param_of(kOfxParamTypeDouble2D);
    // Each axis has its own bounds and is clamped alone: x goes from 2 to 1, y from -3 to -1.
    point.minimum = Double2{0.0, -1.0};
    point.maximum = Double2{1.0, 1.0};
    EXPECT_EQ(in_range(point, Double2{2.0, -3.0}), ParamValue(Double2{1.0, -1.0}));
    ParamInfo count = param_of(kOfxParamTypeInteger);
    // The minimum stays unset, which must mean no lower bound, not zero: -12 passes unchanged.
    count.maximum = 10;
    EXPECT_EQ(in_range(count, 12), ParamValue(10)) << "one bounded end";
    EXPECT_EQ(in_range(count, -12), ParamValue(-12));
    ParamInfo mode = param_of(kOfxParamTypeChoice);
    EXPECT_EQ(in_range(mode, 1), ParamValue(1)) << "a choice's index is no number to clamp";
}

TEST(Listing, ShowsKindDefaultRangeStepPageAndOptions) {
    ParamInfo gain = param_of(kOfxParamTypeDouble);
    gain.name = "gain";
    gain.default_value = 1.0;
    gain.minimum = 0.0;
    gain.maximum = 8.0;
    // Step and page are still unset, so the line must leave them out altogether.
    EXPECT_EQ(describe_for_listing(gain), "gain  double  default 1  range 0 .. 8");
    gain.increment = 0.25;
    gain.page = "gainPage";
    EXPECT_EQ(describe_for_listing(gain), "gain  double  default 1  range 0 .. 8  step 0.25  page gainPage");

    ParamInfo mode = param_of(kOfxParamTypeChoice);
    // The default is stored as index 1, but the listing shows its label, Hard.
    mode.default_value = 1;
    mode.secret = true;
    EXPECT_EQ(describe_for_listing(mode), "p  choice  default Hard  options Soft | Hard  (hidden)");

    ParamInfo profile = param_of(kOfxParamTypeStrChoice);
    // Here the default is the stored value, and each option shows that value first with its label
    // in brackets, since the value is what a setting ends up as.
    profile.default_value = std::string("coarse");
    profile.enabled = false;
    EXPECT_EQ(describe_for_listing(profile),
              "p  string-choice  default coarse  options fine (Fine grain) | coarse (Coarse grain)  (disabled)");

    ParamInfo text = param_of(kOfxParamTypeString);
    text.default_value = std::string();
    EXPECT_EQ(describe_for_listing(text), "p  string  default \"\"") << "an empty text shows as such";

    // A push button holds no value either, yet it is listed, so the rule is not simply whether a
    // parameter has a value.
    EXPECT_FALSE(is_listed(param_of(kOfxParamTypePage)));
    EXPECT_TRUE(is_listed(param_of(kOfxParamTypePushButton)));
}

}  // namespace
}  // namespace velotone::render
