/*
 * Runs the two alpha kernels on the render's queue, one before and one after the film chain. Each
 * call builds its Function, binds the textures to the slots shared with the kernel and returns the
 * texture's size from the encoding callback.
 */
#include "ofx/premultiplication.h"

#include "gpu/command_encoder.h"
#include "gpu/function.h"
#include "ofx/premultiplication_arguments.h"

namespace velotone {

namespace {

namespace pm = args::premultiplication;

CommandEncoder::Size size_of(const TextureHolder& texture) {
    return CommandEncoder::Size{texture.get_width(), texture.get_height(), texture.get_depth()};
}

}  // namespace

std::shared_ptr<TextureHolder> unpremultiplied(const void* command_queue,
                                               const std::shared_ptr<TextureHolder>& source) {
    std::shared_ptr<TextureHolder> straight = source->get_desc().make(command_queue);
    Function(command_queue, pm::unpremultiply_kernel, false, "").execute([&](CommandEncoder& encoder) {
        encoder.set(source, pm::source);
        encoder.set(straight, pm::destination);
        return size_of(*straight);
    });
    return straight;
}

void premultiply(const void* command_queue, const std::shared_ptr<TextureHolder>& texture) {
    // Reads and writes the same texture, so call it once per picture: colour 0.8 at alpha 0.5
    // becomes 0.4, and a second call would give 0.2.
    Function(command_queue, pm::premultiply_kernel, false, "").execute([&](CommandEncoder& encoder) {
        encoder.set(texture, pm::texture);
        return size_of(*texture);
    });
}

}  // namespace velotone
