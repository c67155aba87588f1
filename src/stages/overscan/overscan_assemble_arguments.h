#pragma once

// The arguments of the overscan assemble kernel and its option block, for
// the host stage and the kernel alike.

#include <array>
#include <cstddef>

#include "gpu/kernel_arguments.h"

namespace velotone::args::overscan_assemble {

// The option block: 17 floats, handed to the kernel as one 68-byte buffer.
// The host starts from the template held here and sets the words named
// below; the others stay 0. Where fewer words are bound the kernel reads
// the template's.
struct Options {
    enum Word : std::size_t {
        right_perforation_start = 10,   // 1 - right perforation width / gate width: the right strip's
                                        // first column, as a fraction of the width
        left_perforation_weight = 12,   // 1 or 0
        right_perforation_weight = 13,  // 1 or 0
        exposure = 14,                  // the gate frame's exposure in stops
        opacity = 16,                   // the gate frame's opacity
    };
    static constexpr std::size_t word_count = 17;

    std::array<float, word_count> words{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1};

    float& operator[](Word word) { return words[word]; }
    float operator[](Word word) const { return words[word]; }
};
static_assert(sizeof(Options) == 68);

inline constexpr const char* kernel = "kernel_velotone_overscan";
// The picture read (shown in the gate's window) and the gate frame written
// (they may be one texture).
using args::destination;
using args::source;
// The four strips of the fitted gate scan and the two perforation strips.
inline constexpr TextureSlot left{2};
inline constexpr TextureSlot right{3};
inline constexpr TextureSlot top{4};
inline constexpr TextureSlot bottom{5};
inline constexpr TextureSlot left_perforation{6};
inline constexpr TextureSlot right_perforation{7};
// The picture mask written with the frame: the picture's coverage.
inline constexpr TextureSlot mask{8};
// The option block's words.
inline constexpr BufferSlot<float> options{9};

}  // namespace velotone::args::overscan_assemble
