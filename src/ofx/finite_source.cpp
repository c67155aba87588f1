/*
 * Runs one kernel in place over a grid of the texture's own width, height and depth; a null
 * texture returns early, before anything is encoded.
 */
#include "ofx/finite_source.h"

#include "gpu/command_encoder.h"
#include "ofx/finite_source_arguments.h"

namespace velotone {

FiniteSource::FiniteSource(const void* command_queue)
    : Function(command_queue, args::finite_source::kernel, false, "") {}

FiniteSource::~FiniteSource() = default;

void FiniteSource::apply(const std::shared_ptr<TextureHolder>& texture) const {
    if (!texture) return;
    execute([&](CommandEncoder& encoder) {
        encoder.set(texture, args::finite_source::texture);
        return CommandEncoder::Size{texture->get_width(), texture->get_height(), texture->get_depth()};
    });
}

}  // namespace velotone
