#include "stages/color/film_saturation.h"

namespace velotone {

FilmSaturationKernel::FilmSaturationKernel(const void* command_queue, const State& state,
                                           const std::shared_ptr<TextureHolder>& source,
                                           const std::shared_ptr<TextureHolder>& destination,
                                           bool wait_until_completed, const std::string& library_path)
    : StateKernel(command_queue, "kernel_film_saturation", state, source, destination, wait_until_completed,
                  library_path) {}

FilmSaturationKernel::~FilmSaturationKernel() = default;

void FilmSaturationKernel::setup(CommandEncoder& encoder) {
    encoder.set(0.0f, 2);
    encoder.set(map_param_range(state_.print_options.saturation), 3);
}

}  // namespace velotone
