#pragma once

// Texture helpers shared by the effect stages: the reduced working size of
// the spatial effects, textures kept while their size stays, and the mask
// that stands for "the whole frame is picture".

#include <cstddef>
#include <memory>

#include "gpu/command_encoder.h"
#include "gpu/texture_desc.h"

namespace velotone {

class Command;
class TextureHolder;

namespace effects {

// Width, height and depth of a texture (zeros for none): the dispatch grid
// of a pass over it.
CommandEncoder::Size extent_of(const std::shared_ptr<TextureHolder>& texture);

// The working height of a record: `basic_size` when it is finite and
// positive, else `fallback` (the record's default).
float checked_basic_size(float basic_size, float fallback);

// The description of a working copy of `source`: its width and height
// scaled by min(basic_size / height, 1) in single precision and truncated,
// each kept between one pixel and `limit`; every other field is the
// source's, except the memory flags (8, device-private).
TextureDesc working_desc(const TextureDesc& source, float basic_size, std::size_t limit);

// The factor that turns a length in pixels of the full-scale frame's working
// copy into one of this render's: the working height over the working
// height the frame has at full scale, min(basic_size, source_height /
// render_scale) (so 1 at render scale 1, and 1 as long as the smaller
// picture still fills the working height). 1 for a render scale that is no
// positive number.
float radius_scale(std::size_t working_height, std::size_t source_height, float basic_size, float render_scale);

// The largest side of a two-dimensional texture on the command's device.
std::size_t texture_side_limit(const Command& command);

// Keeps `texture` when it has the description's width and height, else
// replaces it with a new texture of the description (no initial contents).
void keep_or_make(std::shared_ptr<TextureHolder>& texture, const TextureDesc& desc, const void* command_queue);

// A 1 x 1 texture of ones with the source's description (float formats; an
// integer source gives an rgba32float one): a picture mask under which the
// whole frame is picture.
std::shared_ptr<TextureHolder> make_whole_frame_mask(const TextureDesc& source, const void* command_queue);

}  // namespace effects
}  // namespace velotone
