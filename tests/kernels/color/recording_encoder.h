#pragma once

// A command encoder that records what a kernel's setup binds, so tests can
// check the values at each index without running anything.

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
    void set(const std::shared_ptr<MemoryHolder>&, int index) override { buffers.push_back(index); }
    void set(const void* bytes, std::size_t length, int index) override {
        const auto* b = static_cast<const uint8_t*>(bytes);
        values[index].assign(b, b + length);
    }

    // The value bound at `index` as T; fails the test when nothing or a
    // value of another size was bound there.
    template <typename T>
    T get(int index) const {
        const auto it = values.find(index);
        if (it == values.end()) throw std::out_of_range("nothing bound at " + std::to_string(index));
        if (it->second.size() != sizeof(T))
            throw std::length_error("index " + std::to_string(index) + " holds " + std::to_string(it->second.size()) +
                                    " bytes");
        T v;
        std::memcpy(&v, it->second.data(), sizeof(T));
        return v;
    }

    std::map<int, std::vector<uint8_t>> values;
    std::map<int, std::shared_ptr<TextureHolder>> textures;
    std::vector<int> buffers;
};

}  // namespace velotone::testing
