#include "stages/color/color_head.h"

#include <cstdint>
#include <vector>

#include "gpu/texture_holder.h"
#include "stages/color/color_head_arguments.h"

namespace velotone {

namespace {

// 1.0 as a 16-bit half float: sign 0, exponent field 15 (equal to the bias) and a zero mantissa.
constexpr uint16_t half_one = 0x3c00;

// A one-pixel mask of the source's format (every layer), filled with ones.
std::shared_ptr<TextureHolder> stand_by_mask(const void* command_queue, const std::shared_ptr<TextureHolder>& source) {
    // Starting from the source's description carries over its format and depth; without a source
    // the defaults of TextureDesc apply.
    TextureDesc desc = source ? source->get_desc() : TextureDesc{};
    desc.width = desc.height = 1;
    desc.mem_flags = 1;
    desc.label = "Color head stand-by mask";
    // Four channels per layer, with a depth of 0 counted as one layer: depth 0 or 1 gives 4
    // values, depth 3 gives 12.
    const std::size_t values = 4 * std::max<std::size_t>(desc.depth, 1);
    // Each case fills with the element type of its format: 1.0 for floats, the type's maximum for
    // integers.
    switch (desc.pixel_format) {
        case TextureDesc::PixelFormat::rgba16float:
            return desc.make(command_queue, std::vector<uint16_t>(values, half_one).data());
        case TextureDesc::PixelFormat::rgba32float:
            return desc.make(command_queue, std::vector<float>(values, 1.0f).data());
        case TextureDesc::PixelFormat::rgba8uint:
            return desc.make(command_queue, std::vector<uint8_t>(values, 255).data());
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
    : StateKernel(command_queue, args::color_head::kernel, state, source, destination, wait_until_completed,
                  library_path) {}

ColorHeadKernel::~ColorHeadKernel() = default;

void ColorHeadKernel::setup(CommandEncoder& encoder) {
    // The stand-by mask stays in mask_, so later setups reuse it and get_mask returns it from then
    // on. Setting a null mask makes the next setup build another from the source of that moment.
    if (!mask_) mask_ = stand_by_mask(get_command_queue(), get_source());
    const states::ColorHead& head = state_.print_options.color_head;
    const states::SplitToning& toning = state_.print_options.toning;
    // Used as a factor, so the three toning slots are still bound while toning is off: mapped
    // shadows of 0.4 go out as 0.4 when enabled and as 0 otherwise.
    const float toned = toning.enabled ? 1.0f : 0.0f;
    namespace ch = args::color_head;
    encoder.set(mask_, ch::mask);
    encoder.set(map_param_range(head.yellow), ch::yellow);
    encoder.set(map_param_range(head.magenta), ch::magenta);
    encoder.set(map_param_range(head.cyan), ch::cyan);
    encoder.set(1.0f, ch::gain);
    encoder.set(map_param_range(head.preserve_exposure), ch::preserve_exposure);
    encoder.set(map_param_range(toning.shadows) * toned, ch::shadows);
    encoder.set(map_param_range(toning.midtones) * toned, ch::midtones);
    encoder.set(map_param_range(toning.highlights) * toned, ch::highlights);
    encoder.set(map_param_range(head.blending.opacity), ch::opacity);
    encoder.set(head.preserve_density ? ch::preserve_density_mode : int32_t(0), ch::mode);
}

}  // namespace velotone
