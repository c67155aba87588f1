#pragma once

#include <atomic>
#include <memory>

#include "gpu/command_encoder.h"
#include "gpu/device/context.h"
#include "gpu/texture_desc.h"

namespace velotone {

class TextureHolder;

namespace impl {

class CommandState : public device::Context, public std::enable_shared_from_this<CommandState> {
public:
    CommandState(const void* command_queue, bool wait_until_completed)
        : device::Context(command_queue), wait_until_completed(wait_until_completed) {}

    std::atomic<bool> wait_until_completed;
};

}  // namespace impl

// A GPU operation bound to one native command queue (not owned), with the
// flag that says whether its work is waited for.
class Command : public std::enable_shared_from_this<Command> {
public:
    Command(const void* command_queue, bool wait_until_completed);

    // Exchanges the wait flag; returns the previous value.
    virtual bool set_wait_completed(bool wait);
    virtual bool get_wait_completed() const;
    virtual void empty_hook();
    virtual CommandEncoder::Size get_texture_size_limit(TextureDesc::Type type) const;
    virtual ~Command();

    const void* get_command_queue() const;
    // A four-channel texture on this queue: 3D when depth > 1, else 2D when
    // height != 1, else 1D; the type's default pixel format; flags 1.
    std::shared_ptr<TextureHolder> make_texture(std::size_t width, std::size_t height, std::size_t depth) const;

protected:
    const std::shared_ptr<impl::CommandState>& command_impl() const { return impl_; }

private:
    std::shared_ptr<impl::CommandState> impl_;
};

}  // namespace velotone
