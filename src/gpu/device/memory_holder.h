#pragma once

#include <memory>

#include "gpu/device/context.h"
#include "gpu/memory_holder.h"

namespace velotone::cpu {
class Buffer;
}

namespace velotone::device {

class MemoryHolder : public velotone::MemoryHolder, public Context {
public:
    // A new buffer of `length` bytes (filled from `data` when given, else
    // zero-filled unless `zero` is false: for a caller that writes every
    // byte before anything reads it); device-private with flag 8. Throws
    // std::runtime_error.
    MemoryHolder(const void* command_queue, const void* data, std::size_t length, uint32_t mem_flags, bool zero = true);
    // Wraps a native buffer without owning it.
    MemoryHolder(const void* command_queue, const void* native_buffer);
    // A buffer over host memory owned by the caller, used in place.
    // Throws std::runtime_error for no memory or no device.
    struct InPlace {};
    static constexpr InPlace in_place{};
    MemoryHolder(const void* command_queue, void* host_memory, std::size_t length, InPlace);

    std::size_t get_length() const override { return length_; }
    const void* get_memory() const override { return buffer_; }
    void* get_memory() override { return buffer_; }
    const void* get_pointer() const override { return buffer_ ? &buffer_ : nullptr; }
    void* get_pointer() override { return buffer_ ? &buffer_ : nullptr; }
    Error get_contents(std::vector<uint8_t>& contents) override;
    Error get_contents(void* buffer, std::size_t length) override;

private:
    cpu::Buffer* buffer_ = nullptr;
    std::size_t length_ = 0;
    std::shared_ptr<cpu::Buffer> owned_;
};

}  // namespace velotone::device
