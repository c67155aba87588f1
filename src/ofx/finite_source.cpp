#include "ofx/finite_source.h"

#include "gpu/command_encoder.h"

namespace velotone {

FiniteSource::FiniteSource(const void* command_queue) : Function(command_queue, "kernel_finite_source", false, "") {}

FiniteSource::~FiniteSource() = default;

void FiniteSource::apply(const std::shared_ptr<TextureHolder>& texture) const {
    if (!texture) return;
    execute([&](CommandEncoder& encoder) {
        encoder.set(texture, 0);
        return CommandEncoder::Size{texture->get_width(), texture->get_height(), texture->get_depth()};
    });
}

}  // namespace velotone
