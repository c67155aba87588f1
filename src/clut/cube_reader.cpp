/*
 * Parses Cube LUT text line by line into RGBA floats and hands the result to a cube input for
 * loading. Each line is trimmed, split into tokens and dispatched on its lower-cased first token;
 * a line that matches no keyword has to be a data line. The tokens are views into the current
 * line's buffer, so they are valid only until the next line is read. The row count is checked
 * against the size after the last line, so data may also precede the size line.
 */
#include "clut/cube_reader.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "base/error.h"
#include "clut/clut_input.h"

namespace velotone {

namespace {

// White space as the C library's standard locale classifies it.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view clean(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    return line;
}

// Runs of blanks never produce empty tokens, so a line that is not empty after clean yields at
// least one token; parse_cube relies on this when it takes tokens.front().
std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i])) ++i;
        const std::size_t begin = i;
        while (i < line.size() && !is_blank(line[i])) ++i;
        if (i > begin) tokens.push_back(line.substr(begin, i - begin));
    }
    return tokens;
}

// Only ASCII letters change, so keyword matching does not depend on the process locale.
std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return result;
}

// A leading plus sign is accepted, as the stream extraction accepts it.
const char* after_plus(std::string_view token) {
    // std::from_chars rejects a plus sign, so one is skipped: "+0.5" is read from "0.5". For "+-1"
    // or a lone "+" the sign stays in place and the conversion fails.
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+' && first + 1 != last && first[1] != '-' && first[1] != '+') ++first;
    return first;
}

// A finite float at the start of the token; what follows it in the token is
// ignored ("0.5," reads as 0.5).
bool read_float(std::string_view token, float& value) {
    const char* first = after_plus(token);
    const auto [end, error] = std::from_chars(first, token.data() + token.size(), value);
    // from_chars also accepts "inf" and "nan", which is why the finite test is needed; a number
    // out of float range already fails through the error code.
    return error == std::errc() && end != first && std::isfinite(value);
}

// A decimal size from 0 to max_cube_size at the start of the token.
bool read_size(std::string_view token, uint64_t& value) {
    // The unsigned conversion takes no minus sign, so "-1" fails. "300" converts but exceeds 256,
    // so the value may have been written even when the result is false.
    const char* first = after_plus(token);
    const auto [end, error] = std::from_chars(first, token.data() + token.size(), value);
    return error == std::errc() && end != first && value <= max_cube_size;
}

// The caller must have checked that three tokens exist from `first` on. The output is assigned
// only after all three parse, so a failure leaves it unchanged.
bool read_triple(const std::vector<std::string_view>& tokens, std::size_t first, std::array<float, 3>& values) {
    std::array<float, 3> read{};
    for (std::size_t i = 0; i < 3; ++i)
        if (!read_float(tokens[first + i], read[i])) return false;
    values = read;
    return true;
}

// The format must contain exactly one %i, which receives the line number.
[[noreturn]] void refuse(const char* format, int line_number) {
    throw Error(604, error_message_format(format, line_number));
}

}  // namespace

std::istream& parse_cube(std::istream& stream, CubeLutData& data) {
    data.rows.clear();
    int line_number = 0;
    int size_line = 0;
    std::string text;
    while (stream.good()) {
        std::getline(stream, text);
        const std::string_view line = clean(text);
        if (line.empty()) continue;
        ++line_number;
        if (line.front() == '#') continue;
        const std::vector<std::string_view> tokens = split(line);
        const std::string keyword = lower(tokens.front());
        if (keyword == "title") continue;
        if (keyword == "lut_1d_size") throw Error(300, "1D Cube format is not supported");
        if (keyword == "lut_2d_size") throw Error(300, "2D Cube format is not supported");
        if (keyword == "lut_3d_size") {
            uint64_t size = 0;
            if (tokens.size() != 2 || !read_size(tokens[1], size))
                refuse("3D lut size is not correct at line: %i", line_number);
            data.size = size;
            size_line = line_number;
            // The size limit bounds this reservation: 256 entries per axis give 67108864 floats,
            // while 33 give 143748.
            data.rows.reserve(size * size * size * data.channels);
        } else if (keyword == "domain_min") {
            if (tokens.size() != 4 || !read_triple(tokens, 1, data.domain_min))
                refuse("3D lut domain min is not correct at line: %i", line_number);
        } else if (keyword == "domain_max") {
            if (tokens.size() != 4 || !read_triple(tokens, 1, data.domain_max))
                refuse("3D lut domain max is not correct at line: %i", line_number);
        } else {
            std::array<float, 3> rgb{};
            if (tokens.size() != 3 || !read_triple(tokens, 0, rgb))
                throw Error(604, error_message_format("3D lut data [%s] is not correct at line: %i",
                                                      std::string(line).c_str(), line_number));
            data.rows.insert(data.rows.end(), {rgb[0], rgb[1], rgb[2], 1.0f});
        }
    }
    if (data.size == 0) throw Error(604, error_message_format("3D lut has 0 size..."));
    // Each data line added four floats, so a size of 2 needs 8 lines, or 32 floats; one line more
    // or less is refused.
    if (data.rows.size() != data.size * data.size * data.size * 4)
        refuse("3D lut size is not correct at line: %i", size_line);
    return stream;
}

std::istream& operator>>(std::istream& stream, CLutCubeInput& input) {
    CubeLutData data;
    parse_cube(stream, data);
    if (const Error error = input.load_from_data(data.rows, data.size)) throw error;
    return stream;
}

}  // namespace velotone
