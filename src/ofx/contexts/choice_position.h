#pragma once

#include <cstddef>

namespace velotone::ofx {

// The table position that a choice's option index stands for, in a table of
// `size` entries. The index comes from the host, a saved project or a script
// and may lie outside the options; such an index takes the first entry.
constexpr std::size_t choice_position(int index, std::size_t size) {
    return index >= 0 && std::size_t(index) < size ? std::size_t(index) : 0;
}

}  // namespace velotone::ofx
