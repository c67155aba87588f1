#pragma once

#include <memory>

#include "gpu/texture_holder.h"

// The chain works on straight colour. A source the host labels
// premultiplied is divided by its alpha before the chain and the chain's
// result multiplied by its own alpha after it, so the output is
// premultiplied as the host expects it.
namespace velotone {

// A new texture of the source's description holding its straight colour
// ("kernel_unpremultiply"): the colour over alpha, a pixel of alpha 0 as it
// is. The source stays as it was.
std::shared_ptr<TextureHolder> unpremultiplied(const void* command_queue, const std::shared_ptr<TextureHolder>& source);

// Multiplies the colour of every pixel by its alpha, in place
// ("kernel_premultiply").
void premultiply(const void* command_queue, const std::shared_ptr<TextureHolder>& texture);

}  // namespace velotone
