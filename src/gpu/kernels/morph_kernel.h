#pragma once

#include "gpu/kernel.h"

namespace velotone {

// A separable neighbourhood filter run as a pass along the rows into a
// half-float scratch texture and a pass along the columns into the
// destination, `iterations` times (later repetitions read the destination).
// Arguments of both passes: gpu/kernels/morph_kernel_arguments.h.
class MorphKernel : public Kernel {
public:
    MorphKernel(const void* command_queue, const std::string& kernel_name, const std::shared_ptr<TextureHolder>& source,
                const std::shared_ptr<TextureHolder>& destination, std::size_t size, std::size_t iterations,
                bool wait_until_completed = false, const std::string& library_path = "");
    ~MorphKernel() override;

    void process() override;
    void process(const std::shared_ptr<TextureHolder>& source,
                 const std::shared_ptr<TextureHolder>& destination) override;
    void set_destination(const std::shared_ptr<TextureHolder>& destination) override;

    void set_size(std::size_t size) { size_ = size; }
    void set_iterations(std::size_t iterations) { iterations_ = iterations; }

private:
    void run_pass(const std::shared_ptr<TextureHolder>& input, const std::shared_ptr<TextureHolder>& output,
                  CommandEncoder::int2 direction) const;

    std::size_t size_;
    std::size_t iterations_;
};

// The maximum over a (2 size + 1) square: "kernel_dilate".
class DilateKernel : public MorphKernel {
public:
    DilateKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                 const std::shared_ptr<TextureHolder>& destination, std::size_t size, std::size_t iterations,
                 bool wait_until_completed = false, const std::string& library_path = "");
    DilateKernel(const void* command_queue, std::size_t size, std::size_t iterations, bool wait_until_completed = false,
                 const std::string& library_path = "");
    ~DilateKernel() override;
};

// The minimum over a (2 size + 1) square: "kernel_erode".
class ErodeKernel : public MorphKernel {
public:
    ErodeKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                const std::shared_ptr<TextureHolder>& destination, std::size_t size, std::size_t iterations,
                bool wait_until_completed = false, const std::string& library_path = "");
    ErodeKernel(const void* command_queue, std::size_t size, std::size_t iterations, bool wait_until_completed = false,
                const std::string& library_path = "");
    ~ErodeKernel() override;
};

}  // namespace velotone
