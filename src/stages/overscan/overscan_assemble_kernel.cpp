/*
 * Runs the compute pass that joins the gate and perforation strips into one frame and writes the
 * mask beside it. The constructor only stores what it is handed; the options buffer, the mask and
 * the bindings are settled in process(). The mask and the options buffer are therefore empty until
 * process() has run.
 */
#include "stages/overscan/overscan_assemble_kernel.h"

#include <utility>

#include "gpu/texture_holder.h"

namespace velotone {

namespace oa = args::overscan_assemble;

OverscanAssembleKernel::OverscanAssembleKernel(
    const void* command_queue, const std::shared_ptr<TextureHolder>& source,
    const std::shared_ptr<TextureHolder>& destination, const std::shared_ptr<TextureHolder>& left,
    const std::shared_ptr<TextureHolder>& right, const std::shared_ptr<TextureHolder>& top,
    const std::shared_ptr<TextureHolder>& bottom, const std::shared_ptr<TextureHolder>& left_perforation,
    const std::shared_ptr<TextureHolder>& right_perforation, OverscanAssembleOptions options, bool wait_until_completed,
    const std::string& library_path)
    : Kernel(command_queue, oa::kernel, source, destination, wait_until_completed, library_path),
      options_(options),
      left_(left),
      right_(right),
      top_(top),
      bottom_(bottom),
      left_perforation_(left_perforation),
      right_perforation_(right_perforation) {}

OverscanAssembleKernel::~OverscanAssembleKernel() = default;

void OverscanAssembleKernel::process() {
    // Sends the whole block, 17 words of 4 bytes or 68 bytes, including the words that were left
    // at the template's values.
    options_buffer_ = MemoryHolder::Make(get_command_queue(), options_.words.data(), sizeof(options_.words), 1);
    const std::shared_ptr<TextureHolder>& destination = get_destination();
    // The mask takes the destination's description because one grid covers both outputs. Without a
    // destination it stays empty too.
    if (!mask_ && destination) {
        mask_ = destination->get_desc().make(get_command_queue());
    }
    execute([&](CommandEncoder& encoder) {
        const std::pair<const std::shared_ptr<TextureHolder>*, args::TextureSlot> textures[] = {
            {&get_source(), oa::source},
            {&destination, oa::destination},
            {&left_, oa::left},
            {&right_, oa::right},
            {&top_, oa::top},
            {&bottom_, oa::bottom},
            {&left_perforation_, oa::left_perforation},
            {&right_perforation_, oa::right_perforation},
            {&mask_, oa::mask}};
        // Slots are fixed numbers, so skipping an absent strip does not shift the others. The
        // table points at the shared pointers, so building it copies no ownership.
        for (const auto& [texture, slot] : textures) {
            if (*texture) {
                encoder.set(*texture, slot);
            }
        }
        encoder.set(options_buffer_, oa::options);
        if (!destination) {
            return CommandEncoder::Size{0, 0, 0};
        }
        return CommandEncoder::Size{destination->get_width(), destination->get_height(), destination->get_depth()};
    });
}

}  // namespace velotone
