#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gpu/function.h"

namespace velotone {

namespace impl {
struct Kernel {
    std::shared_ptr<TextureHolder> source;
    std::shared_ptr<TextureHolder> destination;
    std::shared_ptr<TextureHolder> aux_texture;
};
}  // namespace impl

// The base of every image stage: a Function with a source and a destination
// texture. process() binds the source at texture index 0 and the
// destination at 1 (0 without a source), calls setup() for the kernel's own
// arguments and dispatches over the destination's extent (the source's
// without a destination).
class Kernel : public Function {
public:
    Kernel(const void* command_queue, const std::string& kernel_name, const std::shared_ptr<TextureHolder>& source,
           const std::shared_ptr<TextureHolder>& destination, bool wait_until_completed,
           const std::string& library_path);
    ~Kernel() override;

    virtual void process();
    virtual void process(const std::shared_ptr<TextureHolder>& source,
                         const std::shared_ptr<TextureHolder>& destination);
    // Binds the kernel's own arguments; the base calls encoder_callback when
    // one is set.
    virtual void setup(CommandEncoder& encoder);
    virtual const std::shared_ptr<TextureHolder>& get_source() const;
    virtual const std::shared_ptr<TextureHolder>& get_destination() const;
    virtual void set_source(const std::shared_ptr<TextureHolder>& source);
    virtual void set_destination(const std::shared_ptr<TextureHolder>& destination);
    virtual const std::shared_ptr<TextureHolder>& get_aux_texture() const;
    // The extent of a kernel without textures; the base throws.
    virtual CommandEncoder::Size get_encoder_size(CommandEncoder& encoder);

    void set_aux_texture(const std::shared_ptr<TextureHolder>& texture);

protected:
    std::function<CommandEncoder::Size(CommandEncoder&)> encoder_callback;

private:
    std::shared_ptr<impl::Kernel> kernel_impl_;
};

}  // namespace velotone
