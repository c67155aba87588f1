// Cube LUT text of any kind through the reader and into a cube input: every
// input must end in a table of size^3 entries or a 300 or 604 error, never a
// crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "clut/clut_input.h"
#include "clut/cube_reader.h"
#include "gpu/cpu/device.h"
#include "gpu/texture_holder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const auto queue = velotone::cpu::Device::system_default().new_command_queue();
    const std::string text(reinterpret_cast<const char*>(data), size);
    velotone::CubeLutData table;
    try {
        std::istringstream stream(text);
        velotone::parse_cube(stream, table);
    } catch (const velotone::Error& error) {
        if ((error.code() != 300 && error.code() != 604) || error.message().empty()) std::abort();
        return 0;
    }
    const uint64_t n = table.size;
    if (n == 0 || n > velotone::max_cube_size || table.rows.size() != n * n * n * 4) std::abort();
    for (std::size_t i = 3; i < table.rows.size(); i += 4)
        if (table.rows[i] != 1.0f) std::abort();
    velotone::CLutCubeInput cube(queue.get());
    if (cube.load_from_data(table.rows, n) || cube.get_texture()->get_width() != n) std::abort();
    return 0;
}
