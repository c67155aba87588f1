// Encoded image bytes of any kind as a profile table (the square-table
// input a profile payload is loaded through): every input must end in a
// square table of a level from 2 to 16, level^3 pixels a side and level^2
// entries per axis, or an error; never a crash, and never a table of another
// size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "clut/clut_input.h"
#include "gpu/cpu/device.h"
#include "gpu/texture_holder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static const auto queue = velotone::cpu::Device::system_default().new_command_queue();
    velotone::CLutSquareInput table(queue.get());
    if (const velotone::Error error = table.load_from_image(std::vector<uint8_t>(data, data + size))) {
        if (error.message().empty() || table.get_lut_size() != 0) std::abort();
        return 0;
    }
    const std::size_t side = table.get_texture()->get_width();
    for (std::size_t level = velotone::CLutSquareInput::min_square_level;
         level <= velotone::CLutSquareInput::max_square_level; ++level)
        if (side == level * level * level && table.get_texture()->get_height() == side &&
            table.get_lut_size() == level * level)
            return 0;
    std::abort();
}
