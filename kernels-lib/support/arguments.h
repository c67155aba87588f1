#pragma once

// Typed reads of the values and buffers bound to a kernel.

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "gpu/cpu/kernel_abi.h"

namespace velotone::kernels {

using cpu::abi::Arguments;
using cpu::abi::BufferView;

// The value bound at `index`, zero-extended when fewer bytes were bound: a
// 4-byte read of a 1-byte bool gives 0 or 1. An unbound (optional) index
// reads as the fallback.
template <typename T>
T value(const Arguments& arguments, int index, T fallback = T{}) {
    const BufferView& view = arguments.buffer(index);
    if (!view.data) return fallback;
    T result{};
    std::memcpy(&result, view.data, std::min(view.length, sizeof(T)));
    return result;
}

template <typename T>
struct Span {
    T* data = nullptr;
    std::size_t size = 0;
    T& operator[](std::size_t i) const { return data[i]; }
};

// The buffer at `index` as whole elements of T (empty when unbound).
template <typename T>
Span<T> buffer(const Arguments& arguments, int index) {
    const BufferView& view = arguments.buffer(index);
    if (!view.data) return {};
    return {static_cast<T*>(view.data), view.length / sizeof(T)};
}

// Reads through a family's slots.
template <typename T>
T value(const Arguments& arguments, cpu::abi::ValueSlot<T> slot, T fallback = T{}) {
    return value<T>(arguments, int(slot.index), fallback);
}
template <typename T>
Span<T> buffer(const Arguments& arguments, cpu::abi::BufferSlot<T> slot) {
    return buffer<T>(arguments, int(slot.index));
}
template <typename T>
const BufferView& buffer_view(const Arguments& arguments, cpu::abi::BufferSlot<T> slot) {
    return arguments.buffer(int(slot.index));
}
inline const cpu::abi::TextureView& texture(const Arguments& arguments, cpu::abi::TextureSlot slot) {
    return arguments.texture(int(slot.index));
}

}  // namespace velotone::kernels
