/*
 * Runs the morphology base with the saturation average kernel. The class adds no state or pass
 * logic of its own: the constructors choose the kernel name and pass size and iterations through
 * unchanged.
 */
#include "stages/optics/saturation_average.h"

#include "stages/optics/saturation_average_arguments.h"

namespace velotone {

SaturationAverage::SaturationAverage(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                                     const std::shared_ptr<TextureHolder>& destination, std::size_t size,
                                     std::size_t iterations, bool wait_until_completed, const std::string& library_path)
    : MorphKernel(command_queue, args::saturation_average::kernel, source, destination, size, iterations,
                  wait_until_completed, library_path) {}

// Delegates with a null source and destination, so both have to be supplied later for a run on
// textures.
SaturationAverage::SaturationAverage(const void* command_queue, std::size_t size, std::size_t iterations,
                                     bool wait_until_completed, const std::string& library_path)
    : SaturationAverage(command_queue, nullptr, nullptr, size, iterations, wait_until_completed, library_path) {}

SaturationAverage::~SaturationAverage() = default;

}  // namespace velotone
