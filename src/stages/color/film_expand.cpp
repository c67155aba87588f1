/*
 * Binds the expand tool's black and white points, impact and mode from the stored State at each
 * setup.
 */
#include "stages/color/film_expand.h"

#include "stages/color/film_expand_arguments.h"

namespace velotone {

FilmExpandKernel::FilmExpandKernel(const void* command_queue, const State& state,
                                   const std::shared_ptr<TextureHolder>& source,
                                   const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                   const std::string& library_path)
    : StateKernel(command_queue, args::film_expand::kernel, state, source, destination, wait_until_completed,
                  library_path) {}

FilmExpandKernel::~FilmExpandKernel() = default;

void FilmExpandKernel::setup(CommandEncoder& encoder) {
    const states::Expand& expand = state_.expand;
    namespace fe = args::film_expand;
    // The two points are stored in hundredths of the encoded scale: blacks of 5 become 0.05 and
    // whites of 95 become 0.95.
    encoder.set(expand.blacks.value / 100.0f, fe::blacks);
    encoder.set(expand.whites.value / 100.0f, fe::whites);
    // Impact and mode go out exactly as stored, with no range mapping.
    encoder.set(expand.value.impact, fe::impact);
    encoder.set(expand.value.mode, fe::mode);
}

}  // namespace velotone
