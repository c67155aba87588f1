#pragma once

#include "gpu/kernel.h"
#include "states/state.h"

namespace velotone {

// The film compression tool's highlight roll-off (arguments:
// stages/color/film_compression_arguments.h). Keeps a copy of the State's
// film_compression block only; binds the mapped impact, the mapped range,
// white_point / 100 and the mapped colour density.
class FilmCompression : public Kernel {
public:
    FilmCompression(const void* command_queue, const State& state, const std::shared_ptr<TextureHolder>& source,
                    const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
                    const std::string& library_path = "");
    ~FilmCompression() override;

    void set_state(const State& state) { settings_ = state.film_compression; }
    void setup(CommandEncoder& encoder) override;

private:
    states::FilmCompression settings_;
};

}  // namespace velotone
