#pragma once

#include "stages/color/state_kernel.h"

namespace velotone {

// The output tool's blend of the processed picture (the source) with the
// unprocessed one (arguments: stages/color/output_blend_arguments.h): binds
// the unprocessed picture and the mapped output/opacity.
class OutputBlendKernel : public StateKernel {
public:
    OutputBlendKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& unprocessed,
                      const std::shared_ptr<TextureHolder>& source, const std::shared_ptr<TextureHolder>& destination,
                      bool wait_until_completed = false, const std::string& library_path = "");
    ~OutputBlendKernel() override;

    void set_unprocessed(const std::shared_ptr<TextureHolder>& texture) { unprocessed_ = texture; }
    const std::shared_ptr<TextureHolder>& get_unprocessed() const { return unprocessed_; }

    void setup(CommandEncoder& encoder) override;

private:
    std::shared_ptr<TextureHolder> unprocessed_;
};

}  // namespace velotone
