#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "stages/damage/patch_image.h"

namespace velotone {

class TextureHolder;

namespace impl {

// The process-wide cache of decoded patch textures: an embedded patch
// picture is decoded once per command queue and reused by every later
// frame and instance. Entries stay until clear() (film damage switched
// off). The lock covers look-ups and stores only;
// decoding runs outside it.
class patch_cache {
public:
    // What identifies a texture: the queue it lives on and every property of
    // the picture (its damage type, its index in its size group, its size
    // and its encoded length).
    struct Key {
        const void* queue = nullptr;
        uint64_t type_key = 0;
        uint64_t index = 0;
        uint64_t width = 0;
        uint64_t height = 0;
        uint64_t bytes = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    static const std::shared_ptr<patch_cache>& instance();

    static Key make_key(const void* command_queue, const states::PatchImage& image, uint64_t index);

    // The texture of `image` on the queue, decoded on first use; an empty
    // handle when there is no picture, no data or it does not decode (then
    // nothing is stored and a later call tries again).
    std::shared_ptr<TextureHolder> get(const void* command_queue,
                                       const std::shared_ptr<const states::PatchImage>& image, uint64_t index);
    // Drops every texture.
    void clear();
    std::size_t size() const;

private:
    mutable std::mutex lock_;
    std::unordered_map<Key, std::shared_ptr<TextureHolder>, KeyHash> textures_;
};

}  // namespace impl
}  // namespace velotone
