#pragma once

#include <armadillo>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>

#include "gpu/cpu/kernel_abi.h"
#include "states/math.h"

namespace velotone {

class TextureHolder;
class MemoryHolder;

// The argument binder handed to a kernel's set-up: binds textures, device
// buffers and plain values by index (textures and buffers have separate
// index tables) and turns an extent into a dispatch grid.
class CommandEncoder {
public:
    struct Size {
        std::size_t width = 0;
        std::size_t height = 0;
        std::size_t depth = 0;
    };
    // grid: what is dispatched; threads: threads per group; groups: thread
    // groups of one layer.
    struct ComputeSize {
        Size grid;
        Size threads;
        std::size_t groups = 0;
    };

    using int2 = std::array<int32_t, 2>;
    using uchar3 = std::array<uint8_t, 3>;
    using float3x3 = arma::fmat::fixed<3, 3>;
    using float4x4 = arma::fmat::fixed<4, 4>;

    virtual std::size_t get_max_threads_per_threadgroup() const = 0;
    // Generic rule: groups of (16, m/16), (m/16, 16) or (m/32, 32) threads by
    // the pipeline's limit m; the grid counts threads, rounded up to whole
    // groups.
    virtual ComputeSize ask_compute_size(std::size_t width, std::size_t height, std::size_t depth);
    virtual ComputeSize ask_compute_size(const Size& size);
    virtual ComputeSize ask_compute_size(const std::shared_ptr<TextureHolder>& texture);

    virtual void set(const std::shared_ptr<TextureHolder>& texture, int index) = 0;
    virtual void set(const std::shared_ptr<MemoryHolder>& buffer, int index) = 0;
    virtual void set(const void* bytes, std::size_t length, int index) = 0;

    // Binding through a kernel family's slots: a value is converted to the
    // slot's type and bound as its bytes, so both sides agree on its size.
    template <typename T>
    void set(const std::type_identity_t<T>& value, cpu::abi::ValueSlot<T> slot) {
        static_assert(std::is_trivially_copyable_v<T>);
        set(&value, sizeof(T), int(slot.index));
    }
    template <typename T>
    void set(std::type_identity_t<std::span<const T>> elements, cpu::abi::BufferSlot<T> slot) {
        static_assert(std::is_trivially_copyable_v<T>);
        set(elements.data(), elements.size_bytes(), int(slot.index));
    }
    template <typename T>
    void set(const std::shared_ptr<MemoryHolder>& buffer, cpu::abi::BufferSlot<T> slot) {
        set(buffer, int(slot.index));
    }
    void set(const std::shared_ptr<TextureHolder>& texture, cpu::abi::TextureSlot slot) {
        set(texture, int(slot.index));
    }
    // Vectors and matrices bound to a slot of as many floats, in their
    // stored order (a matrix column by column).
    void set(const math::float2& value, cpu::abi::ValueSlot<std::array<float, 2>> slot) { set_floats(value, slot); }
    void set(const math::float3& value, cpu::abi::ValueSlot<std::array<float, 3>> slot) { set_floats(value, slot); }
    void set(const math::float4& value, cpu::abi::ValueSlot<std::array<float, 4>> slot) { set_floats(value, slot); }
    void set(const float3x3& value, cpu::abi::ValueSlot<std::array<float, 9>> slot) { set_floats(value, slot); }
    void set(const float4x4& value, cpu::abi::ValueSlot<std::array<float, 16>> slot) { set_floats(value, slot); }

    virtual ~CommandEncoder() = default;

private:
    template <typename Floats, std::size_t N>
    void set_floats(const Floats& floats, cpu::abi::ValueSlot<std::array<float, N>> slot) {
        set(floats.memptr(), N * sizeof(float), int(slot.index));
    }
};

}  // namespace velotone
