#pragma once

#include "gpu/kernel.h"

namespace velotone {

// Copies the source into the destination with "kernel_velotone_pass"
// (bilinear, clamped to the edge, when their sizes differ).
class PassKernel : public Kernel {
public:
    PassKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
               const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed = false,
               const std::string& library_path = "");
    PassKernel(const void* command_queue, bool wait_until_completed = false, const std::string& library_path = "");
    ~PassKernel() override;
};

}  // namespace velotone
