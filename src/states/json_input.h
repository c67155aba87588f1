#pragma once

#include <istream>
#include <sstream>
#include <string>
#include <string_view>

namespace velotone::states {

// A JSON text with every number that is zero and written with a fraction or
// an exponent ("0e-197", "-0.000", "0.0e+100") spelled "0.0" or "-0.0"; the
// rest, strings included, as it stands. The JSON parser's full-precision
// path turns such a zero with a large exponent into an arbitrary number
// (it normalises a zero significand), so the readers hand it this text.
std::string with_plain_zeros(std::string_view text);

// The whole document of `in`, with plain zeros, as a stream for the input
// archive.
std::istringstream json_input(std::istream& in);

}  // namespace velotone::states
