#include "host/param_value.h"

#include <cmath>
#include <cstdio>

namespace velotone::host {

ParamValue interpolate(const ParamValue& from, const ParamValue& to, double fraction) {
    if (from.index() != to.index()) {
        return from;
    }
    if (const auto* a = std::get_if<double>(&from)) {
        return *a + (std::get<double>(to) - *a) * fraction;
    }
    if (const auto* a = std::get_if<int>(&from)) {
        return int(std::lround(*a + (std::get<int>(to) - *a) * fraction));
    }
    if (const auto* a = std::get_if<Double2>(&from)) {
        const Double2& b = std::get<Double2>(to);
        return Double2{(*a)[0] + (b[0] - (*a)[0]) * fraction, (*a)[1] + (b[1] - (*a)[1]) * fraction};
    }
    return from;
}

namespace {

std::string number_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

}  // namespace

std::string to_text(const ParamValue& value) {
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    if (const auto* number = std::get_if<int>(&value)) return std::to_string(*number);
    if (const auto* number = std::get_if<double>(&value)) return number_text(*number);
    if (const auto* pair = std::get_if<Double2>(&value)) return number_text((*pair)[0]) + "," + number_text((*pair)[1]);
    return std::get<std::string>(value);
}

}  // namespace velotone::host
