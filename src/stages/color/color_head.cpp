#include "stages/color/color_head.h"

#include <cstdint>
#include <vector>

#include "gpu/texture_holder.h"

namespace velotone {

namespace {

constexpr int32_t preserve_density_mode = 2;
constexpr uint16_t half_one = 0x3c00;

// A one-pixel mask of the source's format (every layer), filled with ones.
std::shared_ptr<TextureHolder> stand_by_mask(const void* command_queue, const std::shared_ptr<TextureHolder>& source) {
    TextureDesc desc = source ? source->get_desc() : TextureDesc{};
    desc.width = desc.height = 1;
    desc.mem_flags = 1;
    desc.label = "Color head stand-by mask";
    const std::size_t values = 4 * std::max<std::size_t>(desc.depth, 1);
    switch (desc.pixel_format) {
    case TextureDesc::PixelFormat::rgba16float: return desc.make(command_queue, std::vector<uint16_t>(values, half_one).data());
    case TextureDesc::PixelFormat::rgba32float: return desc.make(command_queue, std::vector<float>(values, 1.0f).data());
    case TextureDesc::PixelFormat::rgba8uint: return desc.make(command_queue, std::vector<uint8_t>(values, 255).data());
    case TextureDesc::PixelFormat::rgba16uint:
        return desc.make(command_queue, std::vector<uint16_t>(values, UINT16_MAX).data());
    case TextureDesc::PixelFormat::rgba32uint:
        return desc.make(command_queue, std::vector<uint32_t>(values, UINT32_MAX).data());
    }
    return desc.make(command_queue, std::vector<float>(values, 1.0f).data());
}

}  // namespace

ColorHeadKernel::ColorHeadKernel(const void* command_queue, const State& state,
                                 const std::shared_ptr<TextureHolder>& source,
                                 const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
                                 const std::string& library_path)
    : StateKernel(command_queue, "kernel_color_head", state, source, destination, wait_until_completed, library_path) {}

ColorHeadKernel::~ColorHeadKernel() = default;

void ColorHeadKernel::setup(CommandEncoder& encoder) {
    if (!mask_) mask_ = stand_by_mask(get_command_queue(), get_source());
    const states::ColorHead& head = state_.print_options.color_head;
    const states::SplitToning& toning = state_.print_options.toning;
    const float toned = toning.enabled ? 1.0f : 0.0f;
    encoder.set(mask_, 2);
    encoder.set(map_param_range(head.yellow), 3);
    encoder.set(map_param_range(head.magenta), 4);
    encoder.set(map_param_range(head.cyan), 5);
    encoder.set(1.0f, 6);
    encoder.set(map_param_range(head.preserve_exposure), 7);
    encoder.set(map_param_range(toning.shadows) * toned, 8);
    encoder.set(map_param_range(toning.midtones) * toned, 9);
    encoder.set(map_param_range(toning.highlights) * toned, 10);
    encoder.set(map_param_range(head.blending.opacity), 11);
    encoder.set(head.preserve_density ? preserve_density_mode : int32_t(0), 12);
}

}  // namespace velotone
