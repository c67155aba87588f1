#include "ofx/premultiplication.h"

#include "gpu/command_encoder.h"
#include "gpu/function.h"

namespace velotone {

namespace {

CommandEncoder::Size size_of(const TextureHolder& texture) {
    return CommandEncoder::Size{texture.get_width(), texture.get_height(), texture.get_depth()};
}

}  // namespace

std::shared_ptr<TextureHolder> unpremultiplied(const void* command_queue, const std::shared_ptr<TextureHolder>& source) {
    std::shared_ptr<TextureHolder> straight = source->get_desc().make(command_queue);
    Function(command_queue, "kernel_unpremultiply", false, "").execute([&](CommandEncoder& encoder) {
        encoder.set(source, 0);
        encoder.set(straight, 1);
        return size_of(*straight);
    });
    return straight;
}

void premultiply(const void* command_queue, const std::shared_ptr<TextureHolder>& texture) {
    Function(command_queue, "kernel_premultiply", false, "").execute([&](CommandEncoder& encoder) {
        encoder.set(texture, 0);
        return size_of(*texture);
    });
}

}  // namespace velotone
