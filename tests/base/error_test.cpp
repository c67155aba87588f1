/*
 * Checks how an Error combines code, message and category, how the formatting functions cut long
 * text, and how Expected and open_file report failure. An Error converts to true when it carries a
 * failure, so EXPECT_FALSE on one means success.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "base/expected.h"

namespace velotone {
namespace {

TEST(Error, MessageFallsBackToCategoryText) {
    struct Case {
        int code;
        const char* message;
        bool set;
        const char* reported;
    };
    // The code alone decides whether an error is set: code 0 with the text "kept" stays false yet
    // reports its text. An empty message falls back to the category's text, which is "Unknown
    // error" for 602.
    const Case cases[] = {
        {300, "", true, "Not supported format"}, {0, "", false, "OK"},
        {602, "", true, "Unknown error"},        {0, "kept", false, "kept"},
        {605, "own text", true, "own text"},
    };
    for (const auto& c : cases) {
        const Error error(make_error_code(c.code), c.message);
        EXPECT_EQ(bool(error), c.set) << c.code;
        EXPECT_EQ(error.message(), c.reported) << c.code;
        EXPECT_EQ(error.code(), c.code);
    }
    EXPECT_FALSE(Error());
}

TEST(ErrorCategory, NameAndValueOnlyEquivalence) {
    EXPECT_STREQ(error_category().name(), "Velotone");
    EXPECT_EQ(&error_category(), &make_error_code(1).category());
    // Only the number is compared with a condition of this category: 605 from the generic category
    // matches, 604 does not.
    const std::error_code foreign(605, std::generic_category());
    const std::error_condition ours(605, error_category());
    EXPECT_TRUE(foreign == ours);
    EXPECT_FALSE(std::error_code(604, std::generic_category()) == ours);
}

TEST(Formatting, CutsAt1023BytesBeforeThePrefix) {
    // The limit applies to the formatted text before the 16-character prefix is added, so the
    // prefixed result has 1039 characters.
    const std::string long_text(2000, 'x');
    EXPECT_EQ(error_message_format("%s", long_text.c_str()), "Velotone error: " + std::string(1023, 'x'));
    EXPECT_EQ(string_format("%s", long_text.c_str()), std::string(1023, 'x'));
    EXPECT_EQ(string_format("%d-%s", 42, "a"), "42-a");
    EXPECT_EQ(error_message_format("File %s", "f"), "Velotone error: File f");
}

TEST(Expected, CarriesValueOrError) {
    nonstd::expected_lite::expected<int, Error> value = 5;
    Expected<int> failure = nonstd::make_unexpected(Error(602, "missing"));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, 5);
    ASSERT_FALSE(failure.has_value());
    EXPECT_EQ(failure.error().code(), 602);
    EXPECT_EQ(failure.error().message(), "missing");
}

TEST(OpenFile, NullOnFailure) {
    EXPECT_EQ(open_file("/nonexistent/dir/file", "rb"), nullptr);
    FILE* file = open_file("/dev/null", "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
}

}  // namespace
}  // namespace velotone
