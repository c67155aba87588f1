#pragma once

#include "stages/color/state_kernel.h"

namespace velotone {

// Camera exposure compensation and the developer
// ("kernel_velotone_source_boost"): binds the stored exposure compensation
// at 2, the mapped developer contrast, midtone point, colour contrast and
// colour boost at 3 to 6 and the developer's enabled flag at 7.
class SourceBoost : public StateKernel {
public:
    SourceBoost(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                const std::string& library_path = "");
    ~SourceBoost() override;

    void setup(CommandEncoder& encoder) override;
};

}  // namespace velotone
