#include "states/json_input.h"

#include <locale.h>
#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace velotone::states {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The end of the digits that start at `at`.
std::size_t digits_end(std::string_view text, std::size_t at) {
    while (at < text.size() && is_digit(text[at])) ++at;
    return at;
}

// A number token of the JSON grammar, or where the grammar stops.
struct NumberToken {
    std::size_t end = 0;
    bool grammatical = false;
    bool negative = false;
    bool decorated = false;       // has a fraction or an exponent
    bool all_zero = true;         // every digit before the exponent is 0
    std::size_t significant = 0;  // digits before the exponent, leading zeros left out
    std::string_view integer_digits;
};

NumberToken scan_number(std::string_view text, std::size_t start) {
    NumberToken token;
    std::size_t at = start;
    token.negative = text[at] == '-';
    at += token.negative;
    const std::size_t integer_end = digits_end(text, at);
    token.integer_digits = text.substr(at, integer_end - at);
    token.grammatical =
        !token.integer_digits.empty() && (token.integer_digits == "0" || token.integer_digits[0] != '0');
    const auto count = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (text[i] != '0') token.all_zero = false;
            if (!token.all_zero) ++token.significant;
        }
    };
    count(at, integer_end);
    at = integer_end;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction_end = digits_end(text, at + 1);
        token.grammatical = token.grammatical && fraction_end > at + 1;
        count(at + 1, fraction_end);
        token.decorated = true;
        at = fraction_end;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const std::size_t exponent_end = digits_end(text, exponent);
        token.grammatical = token.grammatical && exponent_end > exponent;
        token.decorated = true;
        at = exponent_end;
    }
    token.end = at;
    return token;
}

// Whether the parser reads an integer as a double: beyond 2^64 - 1, or a
// negative one beyond 2^63.
bool integer_overflows(const NumberToken& token) {
    const std::string_view digits = token.integer_digits;
    const std::string_view limit = token.negative ? "9223372036854775808" : "18446744073709551615";
    return digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit);
}

// The value of a number token, correctly rounded, whatever the process
// locale; nothing when it is beyond the doubles.
bool read_double(std::string_view token, double& value) {
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const std::string text(token);
    value = strtod_l(text.c_str(), nullptr, c_locale);
    return std::isfinite(value);
}

// The shortest text that reads back to `value`, in scientific form: at most
// 17 digits, and an exponent, so that it stays a double.
std::string double_text(double value) {
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return std::string(buffer, result.ptr);
}

// The end of the string whose opening quote is at `start` (past its closing
// quote, or the end of the text).
std::size_t string_end(std::string_view text, std::size_t start) {
    std::size_t at = start + 1;
    while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
    return at < text.size() ? at + 1 : text.size();
}

// Digits enough for every double to read back exactly.
constexpr std::size_t round_trip_digits = 17;

}  // namespace

std::string with_readable_numbers(std::string_view text) {
    std::string readable;
    readable.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '"') {
            const std::size_t end = string_end(text, at);
            readable.append(text.substr(at, end - at));
            at = end;
            continue;
        }
        if (c != '-' && !is_digit(c)) {
            readable += c;
            ++at;
            continue;
        }
        const NumberToken token = scan_number(text, at);
        const std::string_view written = text.substr(at, std::max(token.end, at + 1) - at);
        at += written.size();
        const bool as_double = token.decorated || integer_overflows(token);
        double value = 0.0;
        std::string respelled;
        if (token.grammatical && as_double && token.all_zero)
            respelled = token.negative ? "-0.0" : "0.0";
        else if (token.grammatical && as_double && token.significant > round_trip_digits && read_double(written, value))
            respelled = double_text(value);
        if (respelled.empty()) {
            readable.append(written);
            continue;
        }
        readable += respelled;
        // Text that goes on like a number ("0e1e51") is no JSON; a blank keeps
        // it from joining the new spelling into another number.
        if (at < text.size() &&
            (is_digit(text[at]) || std::string_view(".eE+-").find(text[at]) != std::string_view::npos))
            readable += ' ';
    }
    return readable;
}

std::istringstream json_input(std::istream& in) {
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return std::istringstream(with_readable_numbers(text));
}

}  // namespace velotone::states
