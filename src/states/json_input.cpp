#include "states/json_input.h"

#include <iterator>

namespace velotone::states {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The end of the digits that start at `at`.
std::size_t digits_end(std::string_view text, std::size_t at) {
    while (at < text.size() && is_digit(text[at])) ++at;
    return at;
}

// A number of the JSON grammar at `start`: its end, and whether it is a zero
// written with a fraction or an exponent. Anything else that starts with a
// minus or a digit ends where the grammar stops and is not such a zero.
std::size_t scan_number(std::string_view text, std::size_t start, bool& spelled_zero) {
    std::size_t at = start + (text[start] == '-');
    const std::size_t integer_end = digits_end(text, at);
    bool zero = integer_end == at + 1 && text[at] == '0';
    bool grammatical = integer_end > at;
    bool decorated = false;
    at = integer_end;
    if (at < text.size() && text[at] == '.') {
        const std::size_t fraction_end = digits_end(text, at + 1);
        grammatical = grammatical && fraction_end > at + 1;
        for (std::size_t i = at + 1; i < fraction_end; ++i) zero = zero && text[i] == '0';
        decorated = true;
        at = fraction_end;
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        const std::size_t exponent_end = digits_end(text, exponent);
        grammatical = grammatical && exponent_end > exponent;
        decorated = true;
        at = exponent_end;
    }
    spelled_zero = grammatical && zero && decorated;
    return at;
}

// The end of the string whose opening quote is at `start` (past its closing
// quote, or the end of the text).
std::size_t string_end(std::string_view text, std::size_t start) {
    std::size_t at = start + 1;
    while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2 : 1;
    return at < text.size() ? at + 1 : text.size();
}

}  // namespace

std::string with_plain_zeros(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        std::size_t end = at + 1;
        bool spelled_zero = false;
        if (c == '"') {
            end = string_end(text, at);
        } else if (c == '-' || is_digit(c)) {
            end = scan_number(text, at, spelled_zero);
            if (end == at) end = at + 1;
        }
        if (spelled_zero) plain += c == '-' ? "-0.0" : "0.0";
        else plain.append(text.substr(at, end - at));
        at = end;
    }
    return plain;
}

std::istringstream json_input(std::istream& in) {
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return std::istringstream(with_plain_zeros(text));
}

}  // namespace velotone::states
