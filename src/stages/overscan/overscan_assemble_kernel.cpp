#include "stages/overscan/overscan_assemble_kernel.h"

#include "gpu/texture_holder.h"

namespace velotone {

OverscanAssembleKernel::OverscanAssembleKernel(
    const void* command_queue, const std::shared_ptr<TextureHolder>& source,
    const std::shared_ptr<TextureHolder>& destination, const std::shared_ptr<TextureHolder>& left,
    const std::shared_ptr<TextureHolder>& right, const std::shared_ptr<TextureHolder>& top,
    const std::shared_ptr<TextureHolder>& bottom, const std::shared_ptr<TextureHolder>& left_perforation,
    const std::shared_ptr<TextureHolder>& right_perforation, OverscanAssembleOptions options,
    bool wait_until_completed, const std::string& library_path)
    : Kernel(command_queue, "kernel_velotone_overscan", source, destination, wait_until_completed, library_path),
      options_(options),
      left_(left),
      right_(right),
      top_(top),
      bottom_(bottom),
      left_perforation_(left_perforation),
      right_perforation_(right_perforation) {}

OverscanAssembleKernel::~OverscanAssembleKernel() = default;

void OverscanAssembleKernel::process() {
    options_buffer_ = MemoryHolder::Make(get_command_queue(), options_.words.data(), sizeof(options_.words), 1);
    const std::shared_ptr<TextureHolder>& destination = get_destination();
    if (!mask_ && destination) {
        mask_ = destination->get_desc().make(get_command_queue());
    }
    execute([&](CommandEncoder& encoder) {
        const std::shared_ptr<TextureHolder>* textures[] = {
            &get_source(), &destination, &left_, &right_, &top_, &bottom_, &left_perforation_, &right_perforation_,
            &mask_};
        for (int index = 0; index < 9; ++index) {
            if (*textures[index]) {
                encoder.set(*textures[index], index);
            }
        }
        encoder.set(options_buffer_, 9);
        if (!destination) {
            return CommandEncoder::Size{0, 0, 0};
        }
        return CommandEncoder::Size{destination->get_width(), destination->get_height(), destination->get_depth()};
    });
}

}  // namespace velotone
