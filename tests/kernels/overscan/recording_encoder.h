#pragma once

// A command encoder that only remembers what a kernel's setup binds, so
// that tests can read the arguments without running the kernel.

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "gpu/command_encoder.h"

namespace velotone::testing {

class RecordingEncoder : public CommandEncoder {
public:
    using CommandEncoder::set;

    std::size_t get_max_threads_per_threadgroup() const override { return 256; }
    void set(const std::shared_ptr<TextureHolder>& texture, int index) override { textures[index] = texture; }
    void set(const std::shared_ptr<MemoryHolder>& buffer, int index) override { buffers[index] = buffer; }
    void set(const void* bytes, std::size_t length, int index) override {
        const auto* first = static_cast<const uint8_t*>(bytes);
        values[index].assign(first, first + length);
    }

    // The bytes bound at `index` as a T (zero when fewer were bound).
    template <typename T>
    T value(int index) const {
        T result{};
        const auto found = values.find(index);
        if (found != values.end()) std::memcpy(&result, found->second.data(), std::min(sizeof(T), found->second.size()));
        return result;
    }
    std::size_t length(int index) const {
        const auto found = values.find(index);
        return found == values.end() ? 0 : found->second.size();
    }

    std::map<int, std::shared_ptr<TextureHolder>> textures;
    std::map<int, std::shared_ptr<MemoryHolder>> buffers;
    std::map<int, std::vector<uint8_t>> values;
};

}  // namespace velotone::testing
