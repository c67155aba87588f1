#pragma once

// The plain value a kernel's set-up bound at an index or value slot, read
// back from the recording encoder; throws when nothing or a value of
// another size was bound there. The texture bound at a texture slot, or
// null.

#include <cstring>
#include <stdexcept>
#include <string>

#include "gpu/cpu/kernel_abi.h"
#include "support/recording_encoder.h"

namespace velotone::testing {

template <typename T>
T bound(const RecordingEncoder& encoder, int index) {
    if (!encoder.has_bytes(index)) throw std::out_of_range("nothing bound at " + std::to_string(index));
    const auto& bytes = encoder.bytes(index);
    if (bytes.size() != sizeof(T))
        throw std::length_error("index " + std::to_string(index) + " holds " + std::to_string(bytes.size()) + " bytes");
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

template <typename T>
T bound(const RecordingEncoder& encoder, cpu::abi::ValueSlot<T> slot) {
    return bound<T>(encoder, int(slot.index));
}

inline std::shared_ptr<TextureHolder> bound(const RecordingEncoder& encoder, cpu::abi::TextureSlot slot) {
    return encoder.texture(int(slot.index));
}

}  // namespace velotone::testing
