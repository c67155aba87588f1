/*
 * Gives callers GPU buffers through the abstract MemoryHolder, while the object built is a
 * device::MemoryHolder. The shorter overloads funnel into two base routes, one making a buffer
 * from a length and flags, the other wrapping a native buffer. A non-zero descriptor type picks
 * the wrapping route, and Wrap builds its holder directly.
 */
#include "gpu/memory_holder.h"

#include "gpu/device/memory_holder.h"

namespace velotone {

std::shared_ptr<MemoryHolder> MemoryHolder::Make(const void* command_queue, const void* data, std::size_t length,
                                                 uint32_t mem_flags) {
    return std::make_shared<device::MemoryHolder>(command_queue, data, length, mem_flags);
}

std::shared_ptr<MemoryHolder> MemoryHolder::Make(const void* command_queue, const void* native_buffer) {
    return std::make_shared<device::MemoryHolder>(command_queue, native_buffer);
}

std::shared_ptr<MemoryHolder> MemoryHolder::Make(const void* command_queue, const std::vector<uint8_t>& data) {
    return Make(command_queue, data.data(), data.size(), 1);
}

std::shared_ptr<MemoryHolder> MemoryHolder::Make(const void* command_queue, std::size_t length) {
    return Make(command_queue, nullptr, length, 1);
}

std::shared_ptr<MemoryHolder> MemoryHolder::Make(const void* command_queue, const void* pointer,
                                                 const MemoryDesc& desc) {
    if (desc.type != 0) return Make(command_queue, pointer);
    // Type 0 makes a new buffer of desc.length with null data and flag 1. MemoryDesc::make is the
    // route that passes on the pointer and the descriptor's own flags.
    return Make(command_queue, nullptr, desc.length, 1);
}

std::shared_ptr<MemoryHolder> MemoryHolder::Wrap(const void* command_queue, void* memory, std::size_t length) {
    return std::make_shared<device::MemoryHolder>(command_queue, memory, length, device::MemoryHolder::in_place);
}

std::shared_ptr<MemoryHolder> MemoryDesc::make(const void* command_queue, const void* pointer) const {
    if (type != 0) return MemoryHolder::Make(command_queue, pointer);
    return MemoryHolder::Make(command_queue, pointer, length, mem_flags);
}

}  // namespace velotone
