/*
 * Compares string_hash with fixed 64-bit keys. The results are used outside the process, as in the
 * names of LUT files, so a mismatch here means stored data would no longer be found.
 */
#include <gtest/gtest.h>

#include "base/string_hash.h"

namespace velotone {
namespace {

// Gives length characters that start at first and wrap after span of them: cycle(65, 'a', 26) is
// the alphabet twice, then "a" to "m".
std::string cycle(std::size_t length, char first, int span) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += char(first + int(i) % span);
    return text;
}

// Reference values computed with the LLVM C++ library's std::hash<std::string>
// on x86_64, the function that other writers of the catalogue files use.
TEST(StringHash, MatchesStoredKeysAcrossEveryLengthBranch) {
    // Lengths fall on both sides of 8, 16, 32 and 64. The texts with bytes from 0x80 up catch an
    // implementation that reads characters as signed values.
    const std::pair<std::string, uint64_t> cases[] = {
        {"", 0x9ae16a3b2f90404fULL},
        {"a", 2603192927274642682ULL},
        {"ab", 1725057946192985918ULL},
        {"abc", 0x3a912f483a4ece31ULL},
        {"abcd", 0x7c9d3ea77898749fULL},
        {"dust", 12017230369643759936ULL},
        {"abcdefgh", 9783666229747886974ULL},
        {"abcdefghi", 7406163328168016081ULL},
        {"0123456789abcdef", 692747204941329175ULL},
        {"0123456789abcdefg", 792568009951096890ULL},
        {"0123456789abcdef0123456789abcdef", 1759797222395115254ULL},
        {"film_gates_academy_super_35mm_137", 9277034949961659305ULL},
        {"abcdefghijklmnopqrstuvwxyz0123456789ABCD", 0x0b73978c47b89eadULL},
        {std::string(64, 'x'), 14926896249421497486ULL},
        {cycle(65, 'a', 26), 7405074582396676986ULL},
        {cycle(128, '!', 90), 7407245038071531751ULL},
        {cycle(200, '\x80', 120), 4974085632430227830ULL},
        {"\xff\x80\xc3", 2839111392597412863ULL},
        {"\xff\x80\xc3\xa9\x90", 13229430410270590508ULL},
    };
    for (const auto& [text, key] : cases) EXPECT_EQ(string_hash(text), key) << "length " << text.size();
}

}  // namespace
}  // namespace velotone
