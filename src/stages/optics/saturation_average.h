#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "gpu/kernels/morph_kernel.h"

namespace velotone {

// A separable neighbourhood filter of the morphology family with
// "kernel_saturation_average": each pass averages the colour ratios
// (colour over luminance) along a window of 2 size + 1 pixels and keeps
// each pixel's own luminance, so colour is smoothed while detail stays.
// Runs in place too (each iteration reads through the temporary).
class SaturationAverage : public MorphKernel {
public:
    SaturationAverage(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                      const std::shared_ptr<TextureHolder>& destination, std::size_t size, std::size_t iterations,
                      bool wait_until_completed, const std::string& library_path);
    SaturationAverage(const void* command_queue, std::size_t size, std::size_t iterations, bool wait_until_completed,
                      const std::string& library_path);
    ~SaturationAverage() override;
};

}  // namespace velotone
