#pragma once

#include "stages/color/state_kernel.h"

namespace velotone {

// The print saturation ("kernel_film_saturation"): binds 0.0 (no vibrance)
// at 2 and the mapped print_options/saturation at 3.
class FilmSaturationKernel : public StateKernel {
public:
    FilmSaturationKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                         const std::string& library_path = "");
    ~FilmSaturationKernel() override;

    void setup(CommandEncoder& encoder) override;
};

}  // namespace velotone
