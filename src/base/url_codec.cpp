/*
 * Percent-encodes text byte by byte and decodes it again. The encoder writes a space as "%20" and
 * a plus as "%2B", so the decoder's reading of "+" as a space does not disturb its output.
 */
#include "base/utility.h"

namespace velotone {

namespace {

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

std::string url_encode(const std::string& text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 127.
    for (const unsigned char c : text) {
        if (is_unreserved(c)) {
            out += char(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    return out;
}

uint8_t hex_digit_value(char c) {
    if (c >= '0' && c <= '9') return uint8_t(c - '0');
    const unsigned char lower = (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
    // Maps 'a' (97) to 10; meant for hexadecimal digits.
    return uint8_t(lower - 87);
}

std::string url_decode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Needs two characters after the percent sign. In "ab%4" the sign is dropped and the 4
            // is copied as text.
            if (i + 2 < text.size()) {
                out += char(uint8_t((hex_digit_value(text[i + 1]) * 16) | hex_digit_value(text[i + 2])));
                i += 2;
            }
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace velotone
