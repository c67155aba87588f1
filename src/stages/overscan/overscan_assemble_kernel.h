#pragma once

#include <memory>
#include <string>

#include "gpu/kernel.h"
#include "gpu/memory_holder.h"
#include "stages/overscan/overscan_assemble_arguments.h"

namespace velotone {

// The option block of the assemble kernel (the assembler sets its words).
using OverscanAssembleOptions = args::overscan_assemble::Options;

// One pass of the assemble kernel: puts the four strips of a fitted
// gate scan back together in the destination, lays the perforation strips
// over its sides and writes the picture mask that goes with it (a texture
// of the destination's description, made on the first run and reused).
class OverscanAssembleKernel : public Kernel {
public:
    OverscanAssembleKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                           const std::shared_ptr<TextureHolder>& destination,
                           const std::shared_ptr<TextureHolder>& left, const std::shared_ptr<TextureHolder>& right,
                           const std::shared_ptr<TextureHolder>& top, const std::shared_ptr<TextureHolder>& bottom,
                           const std::shared_ptr<TextureHolder>& left_perforation,
                           const std::shared_ptr<TextureHolder>& right_perforation, OverscanAssembleOptions options,
                           bool wait_until_completed = false, const std::string& library_path = "");
    ~OverscanAssembleKernel() override;

    // Replaces the options buffer, makes the mask when there is none yet and
    // runs the pass, binding the source, destination, strips, perforation
    // strips and mask that it has and the options buffer
    // (stages/overscan/overscan_assemble_arguments.h); the grid is the
    // destination's size (nothing without a destination).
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
