#include "stages/color/film_compression.h"

namespace velotone {

FilmCompression::FilmCompression(const void* command_queue, const State& state,
                                 const std::shared_ptr<TextureHolder>& source,
                                 const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                 const std::string& library_path)
    : Kernel(command_queue, "kernel_velotone_film_compression", source, destination, wait_until_completed,
             library_path),
      settings_(state.film_compression) {}

FilmCompression::~FilmCompression() = default;

void FilmCompression::setup(CommandEncoder& encoder) {
    encoder.set(map_param_range(settings_.impact), 2);
    encoder.set(map_param_range(settings_.range), 3);
    encoder.set(settings_.white_point.value / 100.0f, 4);
    encoder.set(map_param_range(settings_.color_density), 5);
}

}  // namespace velotone
