/*
 * Keeps the queue and the wait flag in one CommandState behind a shared pointer and passes size,
 * queue and texture requests on to it.
 */
#include "gpu/command.h"

#include "gpu/texture_holder.h"

namespace velotone {

Command::Command(const void* command_queue, bool wait_until_completed)
    : impl_(std::make_shared<impl::CommandState>(command_queue, wait_until_completed)) {}

Command::~Command() = default;

// The exchange is one atomic step, so of two threads setting the flag at once, each gets the value
// it replaced.
bool Command::set_wait_completed(bool wait) { return impl_->wait_until_completed.exchange(wait); }

bool Command::get_wait_completed() const { return impl_->wait_until_completed.load(); }

void Command::empty_hook() {}

CommandEncoder::Size Command::get_texture_size_limit(TextureDesc::Type type) const {
    return impl_->get_texture_size_limit(type);
}

const void* Command::get_command_queue() const { return impl_->get_command_queue(); }

std::shared_ptr<TextureHolder> Command::make_texture(std::size_t width, std::size_t height, std::size_t depth) const {
    return impl_->make_texture(width, height, depth);
}

}  // namespace velotone
