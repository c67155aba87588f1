// Writes one compiled-in colour table: velotone-colour-table-generator
// <table name> <output file>. The formulas are in colour_spaces.h.
#include <cstdio>
#include <fstream>
#include <string_view>
#include <vector>

#include "colour_tables/colour_spaces.h"

using namespace velotone::colour_tables;

// Turns the table name into its enum value by trying each index, fills the whole grid in memory
// through evaluate, then writes header and entries. It returns 2 for bad arguments, before the
// output file is touched, and 1 when the stream has failed.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <table name> <output file>\n", argv[0]);
        return 2;
    }
    int index = 0;
    while (index < table_count && table_name(Table(index)) != std::string_view(argv[1])) ++index;
    if (index == table_count) {
        std::fprintf(stderr, "unknown table %s\n", argv[1]);
        return 2;
    }
    const Table table = Table(index);
    constexpr int n = grid_size;
    std::vector<float> entries;
    entries.reserve(std::size_t(n) * n * n * 4);
    // Red is innermost, so entry (r, g, b) sits at r + 65 * (g + 65 * b).
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                // Dividing by n - 1 = 64 makes the last node exactly 1.
                const Rgb out = evaluate(table, {r / double(n - 1), g / double(n - 1), b / double(n - 1)});
                entries.insert(entries.end(), {float(out.r), float(out.g), float(out.b), 1.0f});
            }
    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    const auto header = table_header();
    file.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    file.write(reinterpret_cast<const char*>(entries.data()), std::streamsize(entries.size() * sizeof(float)));
    // A failed open also ends here, since the stream stays failed through both writes.
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
