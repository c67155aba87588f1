/*
 * Checks the binary form of a row's JSON data and the conversion of JSON numbers to C++ types.
 * Both are strict: data that is too long, too short or nested too deeply throws a parse error, and
 * a number that the target type cannot hold throws instead of wrapping.
 */
#include <gtest/gtest.h>

#include "sql/row_data.h"

namespace velotone::sql {
namespace {

using nlohmann::json;

TEST(RowData, RoundTripsAndDecodesStrictly) {
    const json value = {{"b", 1}, {"a", "x"}};
    const Bytes data = encode_row_data(value);
    // The keys come out sorted, "a" before "b", although the value lists "b" first; equal objects
    // thus give equal bytes.
    EXPECT_EQ(data, (Bytes{0x82, 0xa1, 'a', 0xa1, 'x', 0xa1, 'b', 0x01}));
    EXPECT_EQ(decode_row_data(data), value);
    // One byte after a complete value is already an error, as is the loss of the last byte.
    Bytes longer = data;
    longer.push_back(0);
    Bytes shorter(data.begin(), data.end() - 1);
    for (const Bytes& bad : {longer, shorter, Bytes{}, Bytes{0xc1}})
        EXPECT_THROW(decode_row_data(bad), json::parse_error);
}

// A damaged or hostile catalogue may hold a row of nothing but nested
// one-element arrays or maps (200 KB of them): it is a bad row like any
// other, refused before the decoder runs the stack out. The records
// themselves nest a few levels.
TEST(RowData, NestingDeeperThanTheLimitIsABadRow) {
    // Repeats an opening that announces a single element, then ends with one null, so the data is
    // complete at every depth and only the depth can be at fault.
    const auto nested = [](std::size_t levels, Bytes opening) {
        Bytes data;
        for (std::size_t level = 0; level < levels; ++level) data.insert(data.end(), opening.begin(), opening.end());
        data.push_back(0xc0);
        return data;
    };
    json deepest = nullptr;
    // Wraps the null once per level, giving the value that data exactly at the limit must still
    // decode to.
    for (std::size_t level = 0; level < json_nesting_limit; ++level) deepest = json::array({deepest});
    EXPECT_EQ(decode_row_data(nested(json_nesting_limit, {0x91})), deepest);
    for (const Bytes& opening : {Bytes{0x91}, Bytes{0x81, 0xa1, 'k'}, Bytes{0xdc, 0x00, 0x01}}) {
        for (const std::size_t levels : {json_nesting_limit + 1, std::size_t(200'000)}) {
            try {
                decode_row_data(nested(levels, opening));
                ADD_FAILURE() << levels << " levels decoded";
            } catch (const json::parse_error& error) {
                // Other bad data throws the same type, so the text is what shows that the depth
                // caused it.
                EXPECT_NE(std::string(error.what()).find("nesting deeper than"), std::string::npos) << error.what();
            }
        }
    }
}

TEST(RowData, NumbersConvertOrFailWithoutUndefinedBehaviour) {
    // Fractions are cut towards zero, so -2.9 gives -2. The last argument decides whether a
    // boolean is accepted as a number.
    EXPECT_EQ(json_number<int32_t>(json(2.9), "k", true), 2);
    EXPECT_EQ(json_number<int32_t>(json(-2.9), "k", true), -2);
    EXPECT_EQ(json_number<int32_t>(json(true), "k", true), 1);
    EXPECT_EQ(json_number<int32_t>(json(int64_t(INT32_MIN)), "k", false), INT32_MIN);
    EXPECT_EQ(json_number<uint64_t>(json(UINT64_MAX), "k", false), UINT64_MAX);
    EXPECT_EQ(json_number<int64_t>(json(-9.2e18), "k", false), int64_t(-9.2e18));
    EXPECT_FLOAT_EQ(json_number<float>(json(3), "k", false), 3.0f);

    // Several values lie just outside: 4294967296 is one more than a uint32 holds, and 9.3e18 is
    // above the int64 maximum of about 9.22e18.
    const std::pair<json, const char*> out_of_range[] = {
        {json(int64_t(INT32_MAX) + 1), "int32"},
        {json(-1), "uint32"},
        {json(4294967296.0), "uint32"},
        {json(1e300), "int64"},
        {json(9.3e18), "int64"},
        {json(-0.5e1), "uint64"},
        {json(1e300), "float"},
    };
    for (const auto& [value, target] : out_of_range) {
        const std::string type = target;
        // The target is a template argument, fixed when compiling, so the name in the table has to
        // be matched by hand.
        auto convert = [&] {
            if (type == "int32") json_number<int32_t>(value, "k", false);
            if (type == "uint32") json_number<uint32_t>(value, "k", false);
            if (type == "int64") json_number<int64_t>(value, "k", false);
            if (type == "uint64") json_number<uint64_t>(value, "k", false);
            if (type == "float") json_number<float>(value, "k", false);
        };
        EXPECT_THROW(convert(), std::out_of_range) << value << " as " << type;
    }
    try {
        json_number<int32_t>(json(true), "k", false);
        FAIL();
    } catch (const json::type_error& error) {
        EXPECT_STREQ(error.what(), "[json.exception.type_error.302] type must be number, but is boolean");
    }
    // A string is refused even with the flag that lets booleans through.
    EXPECT_THROW(json_number<int32_t>(json("1"), "k", true), json::type_error);
}

}  // namespace
}  // namespace velotone::sql
