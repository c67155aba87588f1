/*
 * Runs a neighbourhood filter as alternating row and column passes, with the kernel function's
 * name deciding between maximum and minimum. process() makes a scratch texture for the call and
 * sends each pass through run_pass(), which binds everything itself, so the base's setup() is not
 * used. DilateKernel and ErodeKernel add only the function name and a constructor that leaves the
 * textures for later.
 */
#include "gpu/kernels/morph_kernel.h"

#include "gpu/kernels/morph_kernel_arguments.h"
#include "gpu/texture_holder.h"

namespace velotone {

MorphKernel::MorphKernel(const void* command_queue, const std::string& kernel_name,
                         const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination, std::size_t size, std::size_t iterations,
                         bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, kernel_name, source, destination, wait_until_completed, library_path),
      size_(size),
      iterations_(iterations) {}

MorphKernel::~MorphKernel() = default;

void MorphKernel::run_pass(const std::shared_ptr<TextureHolder>& input, const std::shared_ptr<TextureHolder>& output,
                           CommandEncoder::int2 direction) const {
    execute([&](CommandEncoder& encoder) {
        namespace mk = args::morph_kernel;
        encoder.set(input, mk::source);
        encoder.set(output, mk::destination);
        // The size is narrowed to a signed 32-bit value, so it must stay below 2^31 to arrive
        // unchanged.
        encoder.set(int32_t(uint32_t(size_)), mk::size);
        encoder.set(direction, mk::direction);
        return CommandEncoder::Size{output->get_width(), output->get_height(), output->get_depth()};
    });
}

void MorphKernel::process() {
    std::shared_ptr<TextureHolder> current = get_source();
    // A destination must be set by now, since its description shapes the scratch texture. The
    // half-float format keeps values between the passes from being rounded to an 8-bit
    // destination's levels.
    TextureDesc desc = get_destination()->get_desc();
    desc.pixel_format = TextureDesc::PixelFormat::rgba16float;
    desc.mem_flags = 8;
    auto intermediate = desc.make(get_command_queue(), nullptr);
    // Repeating widens the reach: size 3 run twice covers 13 x 13 pixels, as one run of size 6
    // would. Each column pass reads the scratch texture, so the destination can serve as the next
    // input. With zero iterations nothing is dispatched and the destination keeps its contents.
    for (std::size_t i = 0; i < iterations_; ++i) {
        run_pass(current, intermediate, {1, 0});
        run_pass(intermediate, get_destination(), {0, 1});
        current = get_destination();
    }
}

// Declaring process() in this class hides the base's two-texture form, so it is declared again
// here. The base stores both textures and then calls the virtual process(), which leads back to
// the passes above.
void MorphKernel::process(const std::shared_ptr<TextureHolder>& source,
                          const std::shared_ptr<TextureHolder>& destination) {
    Kernel::process(source, destination);
}

void MorphKernel::set_destination(const std::shared_ptr<TextureHolder>& destination) {
    Kernel::set_destination(destination);
}

DilateKernel::DilateKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                           const std::shared_ptr<TextureHolder>& destination, std::size_t size, std::size_t iterations,
                           bool wait_until_completed, const std::string& library_path)
    : MorphKernel(command_queue, args::morph_kernel::dilate_kernel, source, destination, size, iterations,
                  wait_until_completed, library_path) {}

// Both textures start null; process(source, destination) or the setters must supply them before a
// run.
DilateKernel::DilateKernel(const void* command_queue, std::size_t size, std::size_t iterations,
                           bool wait_until_completed, const std::string& library_path)
    : DilateKernel(command_queue, nullptr, nullptr, size, iterations, wait_until_completed, library_path) {}

DilateKernel::~DilateKernel() = default;

ErodeKernel::ErodeKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination, std::size_t size, std::size_t iterations,
                         bool wait_until_completed, const std::string& library_path)
    : MorphKernel(command_queue, args::morph_kernel::erode_kernel, source, destination, size, iterations,
                  wait_until_completed, library_path) {}

ErodeKernel::ErodeKernel(const void* command_queue, std::size_t size, std::size_t iterations, bool wait_until_completed,
                         const std::string& library_path)
    : ErodeKernel(command_queue, nullptr, nullptr, size, iterations, wait_until_completed, library_path) {}

ErodeKernel::~ErodeKernel() = default;

}  // namespace velotone
