/*
 * Binds the highlight roll-off settings for the film compression kernel, from a private copy of
 * one block of the State. Changes to the caller's State therefore show only after set_state.
 */
#include "stages/color/film_compression.h"

#include "stages/color/film_compression_arguments.h"

namespace velotone {

FilmCompression::FilmCompression(const void* command_queue, const State& state,
                                 const std::shared_ptr<TextureHolder>& source,
                                 const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                 const std::string& library_path)
    : Kernel(command_queue, args::film_compression::kernel, source, destination, wait_until_completed, library_path),
      settings_(state.film_compression) {}

FilmCompression::~FilmCompression() = default;

void FilmCompression::setup(CommandEncoder& encoder) {
    namespace fc = args::film_compression;
    encoder.set(map_param_range(settings_.impact), fc::impact);
    encoder.set(map_param_range(settings_.range), fc::range);
    // Stored on a scale where 100 is display white: 100 is bound as 1, and 80 as 0.8.
    encoder.set(settings_.white_point.value / 100.0f, fc::white_point);
    encoder.set(map_param_range(settings_.color_density), fc::color_density);
}

}  // namespace velotone
