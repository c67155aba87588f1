#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/error.h"

namespace velotone {

// A buffer to make (type 0) or a native buffer to wrap (type non-zero).
struct MemoryDesc {
    std::size_t length = 0;
    uint32_t type = 0;
    uint32_t mem_flags = 1;

    // Wraps `pointer` (a native buffer) when type is non-zero, else makes a
    // buffer of `length` filled from it with the flags.
    std::shared_ptr<class MemoryHolder> make(const void* command_queue, const void* pointer) const;
};

// A shared handle to a GPU buffer. Memory flag 8 makes it device-private.
class MemoryHolder : public std::enable_shared_from_this<MemoryHolder> {
public:
    virtual std::size_t get_length() const = 0;
    virtual const void* get_memory() const = 0;
    virtual void* get_memory() = 0;
    virtual const void* get_pointer() const = 0;
    virtual void* get_pointer() = 0;
    virtual Error get_contents(std::vector<uint8_t>& contents) = 0;
    // Error 605 for a private buffer, 603 when `length` is short.
    virtual Error get_contents(void* buffer, std::size_t length) = 0;
    virtual ~MemoryHolder() = default;

    // Throw std::runtime_error when the buffer cannot be made.
    static std::shared_ptr<MemoryHolder> Make(const void* command_queue, const void* data, std::size_t length,
                                              uint32_t mem_flags);
    static std::shared_ptr<MemoryHolder> Make(const void* command_queue, const void* native_buffer);
    static std::shared_ptr<MemoryHolder> Make(const void* command_queue, const std::vector<uint8_t>& data);
    static std::shared_ptr<MemoryHolder> Make(const void* command_queue, std::size_t length);
    static std::shared_ptr<MemoryHolder> Make(const void* command_queue, const void* pointer, const MemoryDesc& desc);
    // A buffer over `length` bytes of host memory owned by the caller, used
    // in place: kernels read and write those bytes, nothing is copied. The
    // memory must outlive the buffer and every command that uses it.
    static std::shared_ptr<MemoryHolder> Wrap(const void* command_queue, void* memory, std::size_t length);
};

}  // namespace velotone
