/*
 * Supplies the blend stage's own arguments and leaves the source, the destination and the dispatch
 * to the base class. The shorter constructors all end in the full one, which puts a one-texel
 * texture of ones in place of a null mask, as set_mask() does later. Values changed between runs
 * take effect at the next process(), when setup() sends them.
 */
#include "gpu/kernels/blend_kernel.h"

#include "gpu/kernels/blend_kernel_arguments.h"
#include "gpu/texture_holder.h"

namespace velotone {

namespace {

// A 1 x 1 rgba32float texture of ones: no masking.
std::shared_ptr<TextureHolder> default_mask(const void* command_queue) {
    TextureDesc desc;
    desc.width = desc.height = desc.depth = 1;
    desc.channels = 4;
    desc.pixel_format = TextureDesc::PixelFormat::rgba32float;
    desc.type = TextureDesc::Type::i2D;
    desc.mem_flags = 1;
    // Four 32-bit floats, 16 bytes, fill the single rgba32float texel. With this mask k is opacity
    // * 1, so an opacity of 0.4 gives k = 0.4 at every pixel.
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    return desc.make(command_queue, ones);
}

}  // namespace

BlendKernel::BlendKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination,
                         const std::shared_ptr<TextureHolder>& overlay, const std::shared_ptr<TextureHolder>& mask,
                         float opacity, int32_t option_a, int32_t option_b, bool wait_until_completed,
                         const std::string& library_path)
    : Kernel(command_queue, args::blend_kernel::kernel, source, destination, wait_until_completed, library_path),
      overlay_(overlay),
      mask_(mask),
      opacity_(opacity),
      option_a_(option_a),
      option_b_(option_b) {
    if (!mask_) mask_ = default_mask(command_queue);
}

// Leaves the source and the destination null. Give them through the setters or process(source,
// destination) before a run: with neither set, the base's get_encoder_size() throws.
BlendKernel::BlendKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& overlay,
                         const std::shared_ptr<TextureHolder>& mask, float opacity, int32_t option_a, int32_t option_b,
                         bool wait_until_completed, const std::string& library_path)
    : BlendKernel(command_queue, nullptr, nullptr, overlay, mask, opacity, option_a, option_b, wait_until_completed,
                  library_path) {}

BlendKernel::BlendKernel(const void* command_queue, const std::shared_ptr<TextureHolder>& overlay, float opacity,
                         int32_t option_a, int32_t option_b, bool wait_until_completed, const std::string& library_path)
    : BlendKernel(command_queue, nullptr, nullptr, overlay, nullptr, opacity, option_a, option_b, wait_until_completed,
                  library_path) {}

BlendKernel::BlendKernel(const void* command_queue, float opacity, int32_t option_a, int32_t option_b,
                         bool wait_until_completed, const std::string& library_path)
    : BlendKernel(command_queue, nullptr, nullptr, nullptr, nullptr, opacity, option_a, option_b, wait_until_completed,
                  library_path) {}

BlendKernel::~BlendKernel() = default;

void BlendKernel::set_mask(const std::shared_ptr<TextureHolder>& mask) {
    mask_.reset();
    // After a null argument get_mask() returns the default texture, not null.
    mask_ = mask ? mask : default_mask(get_command_queue());
}

void BlendKernel::setup(CommandEncoder& encoder) {
    // Without an overlay the kernel copies its source.
    namespace bk = args::blend_kernel;
    if (overlay_) encoder.set(overlay_, bk::overlay);
    // The flag and the binding below test the same pointer, so the kernel is told of a mask
    // exactly when one is bound.
    encoder.set(mask_ ? 1u : 0u, bk::has_mask);
    encoder.set(opacity_, bk::opacity);
    encoder.set(option_a_, bk::option_a);
    encoder.set(option_b_, bk::option_b);
    if (mask_) encoder.set(mask_, bk::mask);
}

}  // namespace velotone
