/*
 * Sizes the reduced working pictures of the optics stages, scales pixel lengths to match them, and
 * makes or reuses their textures. working_desc and radius_scale take the basic size as given, so a
 * value from the settings goes through checked_basic_size first. The height that results from
 * working_desc is then what radius_scale compares with a full-scale render.
 */
#include "stages/optics/effect_textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gpu/command.h"
#include "gpu/texture_holder.h"

namespace velotone::effects {

namespace {

constexpr uint32_t private_memory = 8;
constexpr uint16_t half_one = 0x3c00;

std::size_t clamp_side(float side, std::size_t limit) {
    // The negated comparison sends NaN to 1 along with sides below one pixel. Larger sides are
    // truncated, and a limit of 0 counts as 1.
    if (!(side >= 1.0f)) return 1;
    return std::min(std::size_t(side), std::max<std::size_t>(limit, 1));
}

}  // namespace

CommandEncoder::Size extent_of(const std::shared_ptr<TextureHolder>& texture) {
    if (!texture) return {};
    return {texture->get_width(), texture->get_height(), texture->get_depth()};
}

float checked_basic_size(float basic_size, float fallback) {
    return std::isfinite(basic_size) && basic_size > 0.0f ? basic_size : fallback;
}

TextureDesc working_desc(const TextureDesc& source, float basic_size, std::size_t limit) {
    const float height = float(source.height);
    // Capped at 1, so a picture is never enlarged: at a basic size of 720, 4000 x 2880 becomes
    // 1000 x 720, while a 480-line source keeps its size.
    const float scale = std::min(basic_size / height, 1.0f);
    TextureDesc desc = source;
    desc.width = clamp_side(float(source.width) * scale, limit);
    desc.height = clamp_side(height * scale, limit);
    desc.mem_flags = private_memory;
    return desc;
}

float radius_scale(std::size_t working_height, std::size_t source_height, float basic_size, float render_scale) {
    if (!(std::isfinite(render_scale) && render_scale > 0.0f) || working_height == 0 || source_height == 0) return 1.0f;
    // Dividing by the render scale recovers the full-scale height. A 540-line source rendered at
    // 0.5 stands for 1080 lines, which a basic size of 720 limits to 720; a working height of 540
    // then gives 0.75.
    const float full_height = std::min(basic_size, float(source_height) / render_scale);
    return full_height > 0.0f ? float(working_height) / full_height : 1.0f;
}

std::size_t texture_side_limit(const Command& command) {
    const CommandEncoder::Size limit = command.get_texture_size_limit(TextureDesc::Type::i2D);
    return std::max<std::size_t>(std::min(limit.width, limit.height), 1);
}

void keep_or_make(std::shared_ptr<TextureHolder>& texture, const TextureDesc& desc, const void* command_queue) {
    // Only width and height decide whether the texture is kept; format and memory flags are not
    // compared.
    if (texture && texture->get_width() == desc.width && texture->get_height() == desc.height) return;
    texture = desc.make(command_queue);
}

std::shared_ptr<TextureHolder> make_whole_frame_mask(const TextureDesc& source, const void* command_queue) {
    TextureDesc desc = source;
    desc.width = 1;
    desc.height = 1;
    desc.depth = 1;
    desc.type = TextureDesc::Type::i2D;
    desc.mem_flags = 1;
    // The initial data must match the pixel layout: half-float sources get four 16-bit ones, and
    // every other format is replaced by rgba32float so that four floats fit.
    if (desc.pixel_format == TextureDesc::PixelFormat::rgba16float) {
        const uint16_t ones[4] = {half_one, half_one, half_one, half_one};
        return desc.make(command_queue, ones);
    }
    desc.pixel_format = TextureDesc::PixelFormat::rgba32float;
    const float ones[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    return desc.make(command_queue, ones);
}

}  // namespace velotone::effects
