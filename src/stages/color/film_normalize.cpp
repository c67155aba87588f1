/*
 * Passes the picture through the normalise kernel with a direction flag that is fixed at
 * construction.
 */
#include "stages/color/film_normalize.h"

#include "stages/color/film_normalize_arguments.h"

namespace velotone {

FilmNormalizeKernel::FilmNormalizeKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                                         const std::shared_ptr<TextureHolder>& destination, bool inverse,
                                         bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, args::film_normalize::kernel, source, destination, wait_until_completed, library_path),
      inverse_(inverse) {}

FilmNormalizeKernel::~FilmNormalizeKernel() = default;

// The flag goes into an unsigned 32-bit slot, so false arrives as 0 and true as 1.
void FilmNormalizeKernel::setup(CommandEncoder& encoder) { encoder.set(inverse_, args::film_normalize::inverse); }

}  // namespace velotone
