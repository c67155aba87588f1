#pragma once

#include "stages/color/state_kernel.h"

namespace velotone {

// The print saturation (arguments: stages/color/film_saturation_arguments.h):
// binds 0.0 (no vibrance) and the mapped print_options/saturation.
class FilmSaturationKernel : public StateKernel {
public:
    FilmSaturationKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                         const std::string& library_path = "");
    ~FilmSaturationKernel() override;

    void setup(CommandEncoder& encoder) override;
};

}  // namespace velotone
