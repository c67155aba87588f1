#pragma once

#include "stages/color/state_kernel.h"

namespace velotone {

// Camera exposure compensation and the developer (arguments:
// stages/color/source_boost_arguments.h): binds the stored exposure
// compensation, the mapped developer contrast, midtone point, colour
// contrast and colour boost and the developer's enabled flag.
class SourceBoost : public StateKernel {
public:
    SourceBoost(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                const std::string& library_path = "");
    ~SourceBoost() override;

    void setup(CommandEncoder& encoder) override;
};

}  // namespace velotone
