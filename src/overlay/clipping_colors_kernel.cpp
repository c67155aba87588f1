#include "overlay/clipping_colors_kernel.h"

namespace velotone {

ClippingColorsKernel::ClippingColorsKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                                           const std::shared_ptr<TextureHolder>& destination,
                                           bool wait_until_completed, const std::string& library_path)
    : ClippingColorsKernel(command_queue, source, destination, Options{}, wait_until_completed, library_path) {}

ClippingColorsKernel::ClippingColorsKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                                           const std::shared_ptr<TextureHolder>& destination, const Options& options,
                                           bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_clipping_colors", source, destination, wait_until_completed, library_path),
      options_(options) {}

ClippingColorsKernel::~ClippingColorsKernel() = default;

void ClippingColorsKernel::setup(CommandEncoder& encoder) {
    encoder.set(options_.low_threshold, 2);
    encoder.set(options_.high_threshold, 3);
}

}  // namespace velotone
