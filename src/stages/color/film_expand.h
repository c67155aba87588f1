#pragma once

#include "stages/color/state_kernel.h"

namespace velotone {

// The expand tool ("kernel_film_expand"): binds expand/blacks and
// expand/whites divided by 100 at 2 and 3, expand/value.impact at 4 and
// expand/value.mode at 5.
class FilmExpandKernel : public StateKernel {
public:
    FilmExpandKernel(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                     const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                     const std::string& library_path = "");
    ~FilmExpandKernel() override;

    void setup(CommandEncoder& encoder) override;
};

}  // namespace velotone
