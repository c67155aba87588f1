/*
 * Checks the Base64 encoder's line breaks and padding, the decoder's tolerance of foreign
 * characters, and the round trip between them. The two helpers start from an output that already
 * holds data, so a function that appended instead of replacing would fail the cases.
 */
#include <gtest/gtest.h>

#include <random>

#include "base/base64.h"

namespace {

std::string encode(const std::string& text, int32_t line_length) {
    std::string out = "junk";
    base64_encode({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, out, line_length);
    return out;
}

std::string decode(const std::string& text) {
    std::vector<uint8_t> out{1, 2, 3};
    base64_decode(text, out);
    return {out.begin(), out.end()};
}

TEST(Base64, EncodesWithLineBreaks) {
    // Line length counts encoded characters: 8 holds two groups of four. Lengths 0 and 3, too
    // short for one group, still give one group per line. Non-empty output ends with a line break,
    // empty input gives none.
    const std::tuple<const char*, int32_t, const char*> cases[] = {
        {"A", 76, "QQ==\r\n"},
        {"AB", 76, "QUI=\r\n"},
        {"ABC", 76, "QUJD\r\n"},
        {"ABCD", 76, "QUJDRA==\r\n"},
        {"", 76, ""},
        {"ABCDEFGH", 8, "QUJDREVG\r\nR0g=\r\n"},
        {"ABCDEF", 0, "QUJD\r\nREVG\r\n"},
        {"ABCDEF", 3, "QUJD\r\nREVG\r\n"},
        {"ABCDEFGHI", 2147483647, "QUJDREVGR0hJ\r\n"},
    };
    for (const auto& [in, line, out] : cases) EXPECT_EQ(encode(in, line), out) << in << " / " << line;
}

TEST(Base64, DecodesSkippingForeignCharacters) {
    // A lone "Q" carries six bits, too few for a byte, so nothing comes out.
    const std::pair<const char*, const char*> cases[] = {
        {"QUJD", "ABC"},
        {"QUI=", "AB"},
        {"QUI", "AB"},
        {"Q", ""},
        {"QU JD\r\nRA==", "ABCD"},
        {"aGVsbG8gd29ybGQ=", "hello world"},
        {"-_QUJD", "ABC"},
        {"QQ==", "A"},
        {"QQ", "A"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(decode(in), out) << in;
    EXPECT_EQ(decode("QQ==QUI="), std::string("\x41\x04\x14", 3));
}

TEST(Base64, HighBytesInTheTextAreSkippedNotLookedUpOutOfBounds) { EXPECT_EQ(decode("\x80QU\xffJD\xc3\xa9"), "ABC"); }

TEST(Base64, RoundTripsRandomBytes) {
    std::mt19937 engine(7);
    // 57 bytes encode to 76 characters, exactly one full line; 58 start a second.
    for (const std::size_t size : {1u, 2u, 3u, 57u, 58u, 1000u}) {
        std::string bytes(size, '\0');
        for (auto& b : bytes) b = char(engine());
        EXPECT_EQ(decode(encode(bytes, 76)), bytes) << size;
    }
}

}  // namespace
