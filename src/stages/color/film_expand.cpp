#include "stages/color/film_expand.h"

namespace velotone {

FilmExpandKernel::FilmExpandKernel(const void* command_queue, const State& state,
                                   const std::shared_ptr<TextureHolder>& source,
                                   const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                   const std::string& library_path)
    : StateKernel(command_queue, "kernel_film_expand", state, source, destination, wait_until_completed,
                  library_path) {}

FilmExpandKernel::~FilmExpandKernel() = default;

void FilmExpandKernel::setup(CommandEncoder& encoder) {
    const states::Expand& expand = state_.expand;
    encoder.set(expand.blacks.value / 100.0f, 2);
    encoder.set(expand.whites.value / 100.0f, 3);
    encoder.set(expand.value.impact, 4);
    encoder.set(expand.value.mode, 5);
}

}  // namespace velotone
