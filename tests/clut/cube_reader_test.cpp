/*
 * Feeds text tables to the cube parser and compares the outcome with one known size-2 table, or
 * with an exact error code and message. The rows and the entries expected from them come from two
 * helpers that repeat the same formula, so the expected side never passes through the parser. Most
 * tests parse into a fresh plain structure; the last one streams into an input on a GPU queue and
 * reads its texture back.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "clut/clut_input.h"
#include "clut/cube_reader.h"
#include "lut_reference.h"
#include "support/gpu_fixture.h"

namespace velotone {
namespace {

// Eight data lines of a size-2 table: entry i is (i, i + 0.25, i + 0.5) / 8.
std::string eight_rows() {
    std::string rows;
    // The values are multiples of 1/32 up to 0.9375 and need at most five decimals (0.25 / 8 =
    // 0.03125). The six that to_string writes therefore hold them exactly, and the tests can
    // compare with == instead of a tolerance.
    for (int i = 0; i < 8; ++i)
        rows += std::to_string(i / 8.0) + " " + std::to_string((i + 0.25) / 8.0) + " " +
                std::to_string((i + 0.5) / 8.0) + "\n";
    return rows;
}

std::vector<float> eight_entries() {
    std::vector<float> entries;
    // The text has three numbers a row, the parsed table four: the reader appends 1.0 to each
    // entry, so eight rows become 32 floats.
    for (int i = 0; i < 8; ++i) entries.insert(entries.end(), {i / 8.0f, (i + 0.25f) / 8.0f, (i + 0.5f) / 8.0f, 1.0f});
    return entries;
}

// Starts from default data on each call, so nothing carries over between cases. A failed parse
// leaves through the Error that parse_cube throws.
CubeLutData parse(const std::string& text) {
    std::istringstream stream(text);
    CubeLutData data;
    parse_cube(stream, data);
    return data;
}

// The default domains are the expected result for text without domain lines; only a case that sets
// a domain overrides them.
struct Readable {
    const char* name;
    std::string text;
    std::array<float, 3> domain_min{0, 0, 0};
    std::array<float, 3> domain_max{1, 1, 1};
};

TEST(CubeReaderTest, ReadsFilesWithCommentsBlankLinesAnyKeywordCaseAndDomains) {
    const std::string rows = eight_rows();
    const std::vector<Readable> files = {
        {"plain", "LUT_3D_SIZE 2\n" + rows},
        {"lower-case keyword, comments, blank lines", "# made by hand\n\nlut_3d_size 2\n\n# rows\n" + rows + "\n\n"},
        {"mixed case, titles", "TITLE\nTitle \"a \\\"quoted\\\" name\"\nLut_3d_Size 2\n" + rows},
        {"domains", "DOMAIN_MIN 0 0 0\ndomain_max 2 2 2\nLUT_3D_SIZE 2\n" + rows, {0, 0, 0}, {2, 2, 2}},
        {"size after the rows", rows + "LUT_3D_SIZE 2\n"},
        {"a later size line wins", "LUT_3D_SIZE 3\nLUT_3D_SIZE 2\n" + rows},
        {"no newline at the end", "LUT_3D_SIZE 2\n" + rows.substr(0, rows.size() - 1)},
    };
    for (const Readable& file : files) {
        SCOPED_TRACE(file.name);
        const CubeLutData data = parse(file.text);
        EXPECT_EQ(data.size, 2u);
        // The entries are the same in every case, also under a domain of 0 to 2: the domain is
        // recorded beside the rows and does not rescale them.
        EXPECT_EQ(data.rows, eight_entries());
        EXPECT_EQ(data.domain_min, file.domain_min);
        EXPECT_EQ(data.domain_max, file.domain_max);
    }
}

TEST(CubeReaderTest, ReadsNumbersAsTheClassicLocaleWritesThem) {
    // Blanks around and inside lines, a carriage return, signs, exponents,
    // characters after a number inside its token.
    const std::string text =
        "  LUT_3D_SIZE\t2  \r\n"
        "\t0.5 +0.25 1e-1\r\n"
        "  5E-1, .25; 0x \t\r\n"
        "-0.125 1 2.5e0\n"
        "0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n";
    const CubeLutData data = parse(text);
    // Three entries of four floats. The third row shows that a number is read from the front of
    // its token: "5E-1," gives 0.5, ".25;" gives 0.25 and "0x" gives 0. The fourth row keeps
    // -0.125 and 2.5, so values outside 0 to 1 are not clamped.
    const std::vector<float> first(data.rows.begin(), data.rows.begin() + 12);
    EXPECT_EQ(first, (std::vector<float>{0.5f, 0.25f, 0.1f, 1, 0.5f, 0.25f, 0, 1, -0.125f, 1, 2.5f, 1}));
}

struct Malformed {
    const char* name;
    std::string text;
    int code;
    std::string message;
};

TEST(CubeReaderTest, MalformedFilesGiveTheirLineNumberedError) {
    const std::string rows = eight_rows();
    const std::string size = "Velotone error: 3D lut size is not correct at line: ";
    const std::vector<Malformed> files = {
        {"empty", "", 604, "Velotone error: 3D lut has 0 size..."},
        {"comments only", "# nothing\n\n", 604, "Velotone error: 3D lut has 0 size..."},
        {"size 0", "LUT_3D_SIZE 0\n", 604, "Velotone error: 3D lut has 0 size..."},
        {"blank line, then a word as size", "\nLUT_3D_SIZE abc\n", 604, size + "1"},
        {"comment, then a bad size", "# first\nLUT_3D_SIZE x\n" + rows, 604, size + "2"},
        {"two values after the keyword", "LUT_3D_SIZE 2 2\n" + rows, 604, size + "1"},
        {"no value", "LUT_3D_SIZE\n", 604, size + "1"},
        {"negative size", "LUT_3D_SIZE -1\n", 604, size + "1"},
        {"size above 256", "LUT_3D_SIZE 257\n", 604, size + "1"},
        {"size beyond 64 bits", "LUT_3D_SIZE 18446744073709551616\n", 604, size + "1"},
        {"huge size", "LUT_3D_SIZE 4294967296\n", 604, size + "1"},
        {"seven rows for size 2", "LUT_3D_SIZE 2\n" + rows.substr(rows.find('\n') + 1), 604, size + "1"},
        {"nine rows for size 2", "# c\nLUT_3D_SIZE 2\n" + rows + "0 0 0\n", 604, size + "2"},
        {"two numbers", "LUT_3D_SIZE 2\n\n0 0\n", 604, "Velotone error: 3D lut data [0 0] is not correct at line: 2"},
        {"a word for a number", "LUT_3D_SIZE 2\n  0 0 x \r\n", 604,
         "Velotone error: 3D lut data [0 0 x] is not correct at line: 2"},
        {"four numbers", "0 0 0 0\n", 604, "Velotone error: 3D lut data [0 0 0 0] is not correct at line: 1"},
        {"not finite", "LUT_3D_SIZE 2\n0 inf 0\n", 604,
         "Velotone error: 3D lut data [0 inf 0] is not correct at line: 2"},
        {"out of float range", "LUT_3D_SIZE 2\n1e99 0 0\n", 604,
         "Velotone error: 3D lut data [1e99 0 0] is not correct at line: 2"},
        {"unknown keyword", "LUT_3D_INPUT_RANGE 0 1\n", 604,
         "Velotone error: 3D lut data [LUT_3D_INPUT_RANGE 0 1] is not correct at line: 1"},
        {"domain min with two numbers", "LUT_3D_SIZE 2\nDOMAIN_MIN 0 0\n", 604,
         "Velotone error: 3D lut domain min is not correct at line: 2"},
        {"domain max with a word", "DOMAIN_MAX 1 1 a\n", 604,
         "Velotone error: 3D lut domain max is not correct at line: 1"},
        {"1D size", "LUT_1D_SIZE 16\n", 300, "1D Cube format is not supported"},
        {"1D size after a 3D size", "LUT_3D_SIZE 2\n" + rows + "lut_1d_size 4\n", 300,
         "1D Cube format is not supported"},
        {"2D size", "LUT_2D_SIZE 4\n", 300, "2D Cube format is not supported"},
    };
    for (const Malformed& file : files) {
        SCOPED_TRACE(file.name);
        try {
            parse(file.text);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "read without error";
        } catch (const Error& error) {
            EXPECT_EQ(error.code(), file.code);
            EXPECT_EQ(error.message(), file.message);
        }
    }
}

TEST(CubeReaderTest, StreamsIntoACubeInputAndKeepsItOnAnError) {
    testing::GpuQueue queue;
    CLutCubeInput cube(queue);
    std::istringstream good("LUT_3D_SIZE 2\n" + eight_rows());
    good >> cube;
    EXPECT_EQ(cube.get_lut_size(), 2u);
    EXPECT_EQ(cube.get_texture()->get_depth(), 2u);
    EXPECT_EQ(testing::texture_floats(cube.get_texture()), eight_entries());

    // The size line is valid and the row after it is not, so the error comes once a new size has
    // already been read. The input must still show size 2 and its old entries.
    std::istringstream bad("LUT_3D_SIZE 3\n0 0\n");
    EXPECT_THROW(bad >> cube, Error);
    EXPECT_EQ(cube.get_lut_size(), 2u);
    EXPECT_EQ(testing::texture_floats(cube.get_texture()), eight_entries());
}

}  // namespace
}  // namespace velotone
