/*
 * Feeds the print saturation kernel its two numbers from the stage's own State copy: the
 * constructor only picks the kernel, and setup reads the copy anew, so a later set_state shows at
 * the next run.
 */
#include "stages/color/film_saturation.h"

#include "stages/color/film_saturation_arguments.h"

namespace velotone {

FilmSaturationKernel::FilmSaturationKernel(const void* command_queue, const State& state,
                                           const std::shared_ptr<TextureHolder>& source,
                                           const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                           const std::string& library_path)
    : StateKernel(command_queue, args::film_saturation::kernel, state, source, destination, wait_until_completed,
                  library_path) {}

FilmSaturationKernel::~FilmSaturationKernel() = default;

void FilmSaturationKernel::setup(CommandEncoder& encoder) {
    namespace fs = args::film_saturation;
    // No State setting feeds vibrance; the constant 0 keeps it neutral.
    encoder.set(0.0f, fs::vibrance);
    encoder.set(map_param_range(state_.print_options.saturation), fs::saturation);
}

}  // namespace velotone
