/*
 * Runs the clipping indication as a single pass from source to destination, with both thresholds
 * handed over as plain values in setup. The object keeps only the options, so a changed threshold
 * needs no new kernel.
 */
#include "overlay/clipping_colors_kernel.h"

#include "overlay/clipping_colors_arguments.h"

namespace velotone {

ClippingColorsKernel::ClippingColorsKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                                           const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                           const std::string& library_path)
    : ClippingColorsKernel(command_queue, source, destination, Options{}, wait_until_completed, library_path) {}

ClippingColorsKernel::ClippingColorsKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                                           const std::shared_ptr<TextureHolder>& destination, const Options& options,
                                           bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, args::clipping_colors::kernel, source, destination, wait_until_completed, library_path),
      options_(options) {}

ClippingColorsKernel::~ClippingColorsKernel() = default;

void ClippingColorsKernel::setup(CommandEncoder& encoder) {
    namespace cc = args::clipping_colors;
    // The slots, 2 and 3, come from the header shared with the kernel function, so both sides
    // change together. The values are read from options_ at each call, which is how set_options
    // reaches a later run.
    encoder.set(options_.low_threshold, cc::low_threshold);
    encoder.set(options_.high_threshold, cc::high_threshold);
}

}  // namespace velotone
