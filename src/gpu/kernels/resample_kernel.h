#pragma once

#include "gpu/kernel.h"

namespace velotone {

// Redraws the source at the destination's size with one of four kernels,
// chosen by mode: 0 "kernel_bilinear", 1 "kernel_bicubic",
// 2 "kernel_smooth_bicubic", 3 "kernel_box_average". Another mode throws
// std::out_of_range.
class ResampleKernel : public Kernel {
public:
    ResampleKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                   const std::shared_ptr<TextureHolder>& destination, uint32_t mode, bool wait_until_completed = false,
                   const std::string& library_path = "");
    ResampleKernel(const void* command_queue, uint32_t mode, bool wait_until_completed = false,
                   const std::string& library_path = "");
    ~ResampleKernel() override;

    // The kernel name of a mode.
    static const std::string& kernel_name(uint32_t mode);
};

}  // namespace velotone
