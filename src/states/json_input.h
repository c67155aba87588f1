#pragma once

#include <istream>
#include <sstream>
#include <string>
#include <string_view>

namespace velotone::states {

// A JSON text whose numbers the JSON parser's full-precision path reads
// right. That path turns a zero significand into an arbitrary number: a zero
// written with a fraction or an exponent ("0e-197", "0.0e+100") and a number
// whose digits begin 18446744073709551615 and go on (its rounding wraps
// round to zero). So every number the parser reads as a double that is such
// a zero becomes "0.0" (or "-0.0"), and every one written with more than 17
// significant digits becomes the shortest text of its correctly rounded
// value, in scientific form. The rest, strings included, stands
// as it is; the text our writer makes is left unchanged.
std::string with_readable_numbers(std::string_view text);

// The whole document of `in`, with readable numbers, as a stream for the
// input archive.
std::istringstream json_input(std::istream& in);

}  // namespace velotone::states
