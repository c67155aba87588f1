/*
 * Checks that embedded files and length-prefixed records come back whole, in order and with their
 * exact lengths, and that damaged input gives fewer records rather than an error.
 */
#include "resources/embedded_files.h"

#include <gtest/gtest.h>

#include <string>

#include "resources/embed_test_files.h"

namespace velotone::resources {
namespace {

std::string text(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(EmbeddedFiles, HoldsEveryFileInOrderWithItsLength) {
    const EmbeddedFiles files = embed_test_files();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(text(files[0]), "first file\n");
    EXPECT_TRUE(files[1].empty());
    // The explicit length is needed: the literal starts with a zero byte and would otherwise make
    // an empty string.
    EXPECT_EQ(text(files[2]), std::string("\x00\x01\x02\xff", 4));
    // An index past the end yields an empty span.
    EXPECT_TRUE(files[3].empty());
}

// Writes each item as a four-byte length, lowest byte first, then its bytes; 300 becomes 2c 01 00
// 00.
std::vector<std::uint8_t> records(std::initializer_list<std::string> items) {
    std::vector<std::uint8_t> bytes;
    for (const std::string& item : items) {
        const auto length = static_cast<std::uint32_t>(item.size());
        for (int shift = 0; shift < 32; shift += 8) {
            bytes.push_back(static_cast<std::uint8_t>(length >> shift));
        }
        bytes.insert(bytes.end(), item.begin(), item.end());
    }
    return bytes;
}

TEST(UnpackRecords, SplitsLengthPrefixedRecords) {
    const auto list = unpack_records(records({"png one", "", std::string(300, 'x')}));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(text(list[0]), "png one");
    EXPECT_TRUE(list[1].empty());
    EXPECT_EQ(list[2].size(), 300u);
    EXPECT_TRUE(unpack_records({}).empty());
}

TEST(UnpackRecords, StopsAtATruncatedRecord) {
    auto bytes = records({"whole", "cut short"});
    // The last record still announces 9 bytes but has 6 left.
    bytes.resize(bytes.size() - 3);
    const auto list = unpack_records(bytes);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(text(list[0]), "whole");

    // Two bytes cannot hold a length.
    const std::vector<std::uint8_t> partial_length{5, 0};
    EXPECT_TRUE(unpack_records(partial_length).empty());
}

}  // namespace
}  // namespace velotone::resources
