#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <vector>

namespace velotone {

class CLutCubeInput;

// A 3D table read from Cube LUT text.
struct CubeLutData {
    std::vector<float> rows;                            // four floats per data line: red, green, blue, 1
    uint64_t size = 0;                                  // entries per axis
    uint64_t channels = 4;                              // floats per entry, for the reservation at the size line
    std::array<float, 3> domain_min{0.0f, 0.0f, 0.0f};  // read and checked, not applied
    std::array<float, 3> domain_max{1.0f, 1.0f, 1.0f};
};

// The largest size line accepted.
inline constexpr uint64_t max_cube_size = 256;

// Reads the stream to its end into `data` (rows emptied first). Keywords are
// matched in any case, "#" starts a comment line, blank lines are skipped;
// numbers are read in the classic locale. Throws velotone::Error: 300 for
// 1D and 2D files, 604 for a malformed line (with its line number, counting
// non-blank lines from 1), a missing or zero size, or a data line count
// other than size^3 (reported at the size line).
std::istream& parse_cube(std::istream& stream, CubeLutData& data);

// Reads a Cube file into the cube input as a size^3 RGBA float texture.
// Parse errors and a failed texture load are thrown as velotone::Error; the
// input keeps its texture when the parse fails.
std::istream& operator>>(std::istream& stream, CLutCubeInput& input);

}  // namespace velotone
