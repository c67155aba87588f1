// The text the JSON readers hand the archive: numbers that the parser's
// full-precision path would misread come out readable, everything else as it
// stands.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "states/json_archive.h"
#include "states/json_input.h"

namespace velotone::states {
namespace {

const std::string wrapping_digits = "18446744073709551615" + std::string(116, '6');

TEST(JsonInput, RespellsTheNumbersTheParserMisreads) {
    const struct {
        std::string text;
        std::string readable;
    } cases[] = {
        {"0e-197", "0.0"},
        {"[0.0e+100,-0.000E5,0.00]", "[0.0,-0.0,0.0]"},
        {R"({"a":0.000000000000000000000000})", R"({"a":0.0})"},
        // More than 17 digits: the shortest text of the value, still a double.
        {wrapping_digits, "1.8446744073709552e+135"},
        {"[-18446744073709551615.66,100.000000000000000000001]", "[-1.8446744073709552e+19,1e+02]"},
        // Integers the parser keeps as integers, and doubles of 17 digits or
        // fewer (what the writer makes): unchanged.
        {"[0,-0,18446744073709551615,-9223372036854775808,0.0010000000474974514,10e-5,-12]",
         "[0,-0,18446744073709551615,-9223372036854775808,0.0010000000474974514,10e-5,-12]"},
        // Not numbers of the grammar: left for the parser to reject.
        {"[00e-100,0.e5,0e,-,-Infinity,NaN,1e999999]", "[00e-100,0.e5,0e,-,-Infinity,NaN,1e999999]"},
        // A new spelling never joins the text after it into another number.
        {"-0e1e51-1", "-0.0 e51-1"},
        {"0e00e040", "0.0 e040"},
        // Inside strings, escaped quotes included, nothing changes.
        {R"(["0e-197","a\"0.0e9",0e9])", R"(["0e-197","a\"0.0e9",0.0])"},
        {R"("open 0e-5)", R"("open 0e-5)"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(with_readable_numbers(c.text), c.readable) << c.text;
}

// Read straight from the text, the parser's full-precision path makes an
// arbitrary number of each of these; through json_input the archive reads
// their values.
TEST(JsonInput, ArchiveReadsTheValues) {
    const struct {
        std::string text;
        double value;
    } cases[] = {
        {"0e-197", 0.0},
        {"0.0e+100", 0.0},
        {"-0.000e-30", -0.0},
        {"0.0000000000000000000000000", 0.0},
        {wrapping_digits, 1.8446744073709552e+135},
    };
    for (const auto& c : cases) {
        std::istringstream in(R"({"value": )" + c.text + "}");
        std::istringstream text = json_input(in);
        double value = 1.0;
        {
            JsonInputArchive archive(text);
            archive(cereal::make_nvp("value", value));
        }
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
    }
}

}  // namespace
}  // namespace velotone::states
