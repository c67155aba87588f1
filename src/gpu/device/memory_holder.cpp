/*
 * Holds one device buffer that is allocated here, borrowed from a native handle, or laid over host
 * memory, and copies its bytes back to the host. buffer_ is the pointer used everywhere, while
 * owned_ is set only when the buffer was made here and keeps it alive. Each constructor throws
 * rather than leave buffer_ null.
 */
#include "gpu/device/memory_holder.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "gpu/cpu/device.h"

namespace velotone::device {

MemoryHolder::MemoryHolder(const void* command_queue, const void* data, std::size_t length, uint32_t mem_flags,
                           bool zero)
    : Context(command_queue) {
    if (length == 0) throw std::runtime_error("Device memory could not be allocated with size: 0");
    cpu::Device* device = get_device();
    // Flag 8 is tested first, so it wins whatever the device's memory layout is.
    const cpu::StorageMode mode = mem_flags & 8          ? cpu::StorageMode::private_
                                  : has_unified_memory() ? cpu::StorageMode::managed
                                                         : cpu::StorageMode::shared;
    // `zero` matters only without data. With no device, owned_ stays empty and the next check
    // throws.
    if (device) owned_ = data ? device->new_buffer(data, length, mode) : device->new_buffer(length, mode, zero);
    if (!owned_) throw std::runtime_error("Device memory could not be allocated with size: " + std::to_string(length));
    buffer_ = owned_.get();
    length_ = length;
}

MemoryHolder::MemoryHolder(const void* command_queue, const void* native_buffer) : Context(command_queue) {
    if (!native_buffer) throw std::runtime_error("Device memory could not bind with device handler object");
    // owned_ stays empty, so the caller must keep the native buffer alive as long as this holder.
    buffer_ = cpu::buffer_from_handle(native_buffer);
    length_ = buffer_->length();
}

MemoryHolder::MemoryHolder(const void* command_queue, void* host_memory, std::size_t length, InPlace)
    : Context(command_queue) {
    cpu::Device* device = get_device();
    // Nothing is copied: the host memory must outlive every use of the buffer.
    if (device) owned_ = device->new_buffer_no_copy(host_memory, length, cpu::StorageMode::shared);
    if (!owned_)
        throw std::runtime_error("Device memory could not wrap host memory of size: " + std::to_string(length));
    buffer_ = owned_.get();
    length_ = length;
}

Error MemoryHolder::get_contents(std::vector<uint8_t>& contents) {
    // Sized to length_ first, so the length check in the other overload cannot fail; on a private
    // buffer the vector is still resized before the error comes back.
    contents.resize(length_);
    return get_contents(contents.data(), contents.size());
}

Error MemoryHolder::get_contents(void* buffer, std::size_t length) {
    if (!buffer_ || !buffer_->contents()) return Error(605, error_message_format("Device memory object is private"));
    if (length_ > length) return Error(603, error_message_format("Device memory length greater then buffer allocated"));
    if (cpu::CommandQueue* queue = get_queue()) {
        auto command_buffer = queue->command_buffer();
        auto blit = command_buffer->blit_command_encoder();
        // Brings bytes written by the device into the host's view; the wait below must end before
        // the memcpy reads them.
        blit->synchronize_resource(buffer_);
        blit->end_encoding();
        command_buffer->commit();
        command_buffer->wait_until_completed();
    }
    // Copies length_ bytes, not `length`: a 64-byte buffer read into 100 bytes leaves the last 36
    // untouched.
    std::memcpy(buffer, buffer_->contents(), length_);
    return Error();
}

}  // namespace velotone::device
