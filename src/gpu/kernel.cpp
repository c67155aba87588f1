/*
 * Runs one image stage: the textures live in a record behind a shared pointer, and one dispatch is
 * encoded from them. The two-texture form of process() stores its arguments and calls the plain
 * form, which binds them, lets setup() add more and picks the extent. Derived kernels change a
 * step by overriding setup(), get_encoder_size() or process() itself.
 */
#include "gpu/kernel.h"

#include <stdexcept>

#include "gpu/kernel_arguments.h"
#include "gpu/texture_holder.h"

namespace velotone {

namespace {

CommandEncoder::Size extent_of(const std::shared_ptr<TextureHolder>& texture) {
    return {texture->get_width(), texture->get_height(), texture->get_depth()};
}

}  // namespace

Kernel::Kernel(const void* command_queue, const std::string& kernel_name, const std::shared_ptr<TextureHolder>& source,
               const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
               const std::string& library_path)
    : Function(command_queue, kernel_name, wait_until_completed, library_path),
      kernel_impl_(std::make_shared<impl::Kernel>(impl::Kernel{source, destination, nullptr})) {}

Kernel::~Kernel() = default;

void Kernel::process() {
    execute([this](CommandEncoder& encoder) {
        const auto& source = kernel_impl_->source;
        const auto& destination = kernel_impl_->destination;
        if (source) encoder.set(source, args::source);
        if (destination) encoder.set(destination, source ? args::destination : args::destination_without_source);
        setup(encoder);
        // The extent is picked after setup(), so get_encoder_size() may use what setup() has
        // stored. A 640 x 480 source with a 320 x 240 destination dispatches over 320 x 240.
        if (destination) return extent_of(destination);
        if (source) return extent_of(source);
        return get_encoder_size(encoder);
    });
}

// The textures stay set after the call, so a later plain process() uses them again. The setters
// and process() are virtual, so a derived class's overrides run from here too.
void Kernel::process(const std::shared_ptr<TextureHolder>& source, const std::shared_ptr<TextureHolder>& destination) {
    set_source(source);
    set_destination(destination);
    process();
}

void Kernel::setup(CommandEncoder& encoder) {
    if (encoder_callback) encoder_callback(encoder);
}

const std::shared_ptr<TextureHolder>& Kernel::get_source() const { return kernel_impl_->source; }
const std::shared_ptr<TextureHolder>& Kernel::get_destination() const { return kernel_impl_->destination; }
void Kernel::set_source(const std::shared_ptr<TextureHolder>& source) { kernel_impl_->source = source; }
void Kernel::set_destination(const std::shared_ptr<TextureHolder>& destination) {
    kernel_impl_->destination = destination;
}
const std::shared_ptr<TextureHolder>& Kernel::get_aux_texture() const { return kernel_impl_->aux_texture; }
void Kernel::set_aux_texture(const std::shared_ptr<TextureHolder>& texture) { kernel_impl_->aux_texture = texture; }

CommandEncoder::Size Kernel::get_encoder_size(CommandEncoder&) {
    throw std::runtime_error("get_encoder_size must be defined for kernel: " + get_name());
}

}  // namespace velotone
