#pragma once

#include "stages/color/state_kernel.h"

namespace velotone {

// The expand tool (arguments: stages/color/film_expand_arguments.h): binds
// expand/blacks and expand/whites divided by 100, expand/value.impact and
// expand/value.mode.
class FilmExpandKernel : public StateKernel {
public:
    FilmExpandKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                     const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                     const std::string& library_path = "");
    ~FilmExpandKernel() override;

    void setup(CommandEncoder& encoder) override;
};

}  // namespace velotone
