/*
 * Three maps, for textures, buffers and raw bytes, are filled by the set() overrides and searched
 * by the const readers. Each map has its own index space, so one index can hold an entry in all
 * three, and binding again replaces the earlier entry. The slot overloads convert the slot's index
 * to int and go through the index overloads.
 */
#pragma once

// An argument binder that records what a kernel's set-up binds, by index,
// so tests can read the bound values back, by slot or by index.

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gpu/command_encoder.h"

namespace velotone::testing {

class RecordingEncoder : public CommandEncoder {
public:
    using CommandEncoder::set;

    std::size_t get_max_threads_per_threadgroup() const override { return 256; }
    // The shared pointer kept here holds the texture alive as long as the recorder has it.
    void set(const std::shared_ptr<TextureHolder>& texture, int index) override { textures_[index] = texture; }
    void set(const std::shared_ptr<MemoryHolder>& buffer, int index) override { buffers_[index] = buffer; }
    void set(const void* bytes, std::size_t length, int index) override {
        const auto* begin = static_cast<const uint8_t*>(bytes);
        // Copied, since the caller's memory may be gone by the time a test reads the values.
        bytes_[index].assign(begin, begin + length);
    }

    // Throws std::out_of_range for an index with no bytes bound; has_bytes() asks without
    // throwing.
    const std::vector<uint8_t>& bytes(int index) const { return bytes_.at(index); }
    std::vector<float> floats(int index) const { return as<float>(index); }
    std::vector<int32_t> ints(int index) const { return as<int32_t>(index); }
    bool has_bytes(int index) const { return bytes_.count(index) != 0; }
    std::shared_ptr<TextureHolder> texture(int index) const {
        const auto it = textures_.find(index);
        // A null result means either nothing bound or a null pointer bound.
        return it == textures_.end() ? nullptr : it->second;
    }
    std::shared_ptr<MemoryHolder> buffer(int index) const {
        const auto it = buffers_.find(index);
        return it == buffers_.end() ? nullptr : it->second;
    }

    // The same through a kernel family's slots; value() is the bound bytes
    // as the slot's type, and throws when they are another size.
    template <typename T>
    const std::vector<uint8_t>& bytes(cpu::abi::ValueSlot<T> slot) const {
        return bytes(int(slot.index));
    }
    template <typename T>
    T value(cpu::abi::ValueSlot<T> slot) const {
        const std::vector<uint8_t>& b = bytes(slot);
        if (b.size() != sizeof(T))
            throw std::length_error("slot " + std::to_string(slot.index) + " holds " + std::to_string(b.size()) +
                                    " bytes, not " + std::to_string(sizeof(T)));
        T result;
        // Copied out because the byte vector's storage is not a T object; T must be trivially
        // copyable.
        std::memcpy(&result, b.data(), sizeof(T));
        return result;
    }
    std::shared_ptr<TextureHolder> texture(cpu::abi::TextureSlot slot) const { return texture(int(slot.index)); }

private:
    template <typename T>
    std::vector<T> as(int index) const {
        const std::vector<uint8_t>& b = bytes_.at(index);
        // Whole elements only: 10 bytes read as float give two values, and the last two bytes are
        // dropped.
        std::vector<T> values(b.size() / sizeof(T));
        std::memcpy(values.data(), b.data(), values.size() * sizeof(T));
        return values;
    }

    std::map<int, std::shared_ptr<TextureHolder>> textures_;
    std::map<int, std::shared_ptr<MemoryHolder>> buffers_;
    std::map<int, std::vector<uint8_t>> bytes_;
};

}  // namespace velotone::testing
