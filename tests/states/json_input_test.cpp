// The text the JSON readers hand the archive: zeros written with a fraction
// or an exponent come out plain, everything else as it stands.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "states/json_archive.h"
#include "states/json_input.h"

namespace velotone::states {
namespace {

TEST(JsonInput, SpellsDecoratedZerosPlainly) {
    const struct {
        const char* text;
        const char* plain;
    } cases[] = {
        {"0e-197", "0.0"},
        {"[0.0e+100,-0.000E5,0.00]", "[0.0,-0.0,0.0]"},
        {R"({"a":0.000000000000000000000000})", R"({"a":0.0})"},
        // Not zeros, or zeros without decoration: unchanged.
        {"[0,-0,10e-5,0.5e3,1.0,-12]", "[0,-0,10e-5,0.5e3,1.0,-12]"},
        // Not numbers of the grammar: left for the parser to reject.
        {"[00e-100,0.e5,0e,-,-Infinity,NaN]", "[00e-100,0.e5,0e,-,-Infinity,NaN]"},
        // Inside strings, escaped quotes included, nothing changes.
        {R"(["0e-197","a\"0.0e9",0e9])", R"(["0e-197","a\"0.0e9",0.0])"},
        {R"("open 0e-5)", R"("open 0e-5)"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(with_plain_zeros(c.text), c.plain) << c.text;
}

// Read straight from the text, the parser's full-precision path makes an
// arbitrary number of a zero with a large exponent; through json_input the
// archive reads zero.
TEST(JsonInput, ArchiveReadsDecoratedZerosAsZero) {
    for (const char* zero : {"0e-197", "0.0e+100", "-0.000e-30", "0.0000000000000000000000000"}) {
        std::istringstream in(std::string(R"({"value": )") + zero + "}");
        std::istringstream text = json_input(in);
        double value = 1.0;
        {
            JsonInputArchive archive(text);
            archive(cereal::make_nvp("value", value));
        }
        EXPECT_EQ(value, 0.0) << zero;
        EXPECT_EQ(std::signbit(value), zero[0] == '-') << zero;
    }
}

}  // namespace
}  // namespace velotone::states
