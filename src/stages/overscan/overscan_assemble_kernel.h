#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "gpu/kernel.h"
#include "gpu/memory_holder.h"

namespace velotone {

// The option block of "kernel_velotone_overscan": 17 floats, handed to the
// kernel as one 68-byte buffer. The assembler starts from the template held
// here and sets the words named below; the others stay 0.
struct OverscanAssembleOptions {
    enum Word : std::size_t {
        right_perforation_start = 10,   // 1 - right perforation width / gate width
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
static_assert(sizeof(OverscanAssembleOptions) == 68);

// One pass of "kernel_velotone_overscan": puts the four strips of a fitted
// gate scan back together in the destination, lays the perforation strips
// over its sides and writes the picture mask that goes with it (a texture
// of the destination's description, made on the first run and reused).
class OverscanAssembleKernel : public Kernel {
public:
    OverscanAssembleKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                           const std::shared_ptr<TextureHolder>& destination, const std::shared_ptr<TextureHolder>& left,
                           const std::shared_ptr<TextureHolder>& right, const std::shared_ptr<TextureHolder>& top,
                           const std::shared_ptr<TextureHolder>& bottom,
                           const std::shared_ptr<TextureHolder>& left_perforation,
                           const std::shared_ptr<TextureHolder>& right_perforation, OverscanAssembleOptions options,
                           bool wait_until_completed = false, const std::string& library_path = "");
    ~OverscanAssembleKernel() override;

    // Replaces the options buffer, makes the mask when there is none yet and
    // runs the pass: textures 0 source, 1 destination, 2 left, 3 right,
    // 4 top, 5 bottom, 6 left perforation, 7 right perforation, 8 mask,
    // buffer 9 the options; the grid is the destination's size (nothing
    // without a destination).
    void process() override;
    using Kernel::process;

    const OverscanAssembleOptions& get_options() const { return options_; }
    const std::shared_ptr<TextureHolder>& get_mask() const { return mask_; }
    const std::shared_ptr<MemoryHolder>& get_options_buffer() const { return options_buffer_; }

private:
    OverscanAssembleOptions options_;
    std::shared_ptr<TextureHolder> left_;
    std::shared_ptr<TextureHolder> right_;
    std::shared_ptr<TextureHolder> top_;
    std::shared_ptr<TextureHolder> bottom_;
    std::shared_ptr<TextureHolder> left_perforation_;
    std::shared_ptr<TextureHolder> right_perforation_;
    std::shared_ptr<TextureHolder> mask_;
    std::shared_ptr<MemoryHolder> options_buffer_;
};

}  // namespace velotone
