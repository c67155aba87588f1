#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "gpu/texture_input.h"
#include "states/stream_space.h"

namespace velotone {
class TextureHolder;
}

namespace velotone::overlay {

// One picture compiled into the library, for one size class.
struct image_entry {
    int32_t size_index;
    std::string name;
    const uint8_t* data;
    uint32_t length;
};

// The embedded false-colour legend: the grey strip that the false-colour
// pass colours, and the scale with its panel, ticks and labels. Both are
// 3840 x 2160 RGBA pictures; the rows of each table (size indexes 0, 1, 2
// for destinations up to 1024, up to 4096 and wider) carry the same file.
const std::vector<image_entry>& gradient_images();
const std::vector<image_entry>& scale_images();

// The size class of a destination: 2 above 4096 pixels wide, 1 above 1024,
// else 0 (also without a texture).
int32_t size_index_for(const std::shared_ptr<TextureHolder>& texture);

// Decodes embedded pictures into rgba32float textures, once per command
// queue, size index, cache kind and colour-space type, and keeps them for
// the life of the cache. Every look-up, decode and insertion runs under the
// cache's mutex, so concurrent renders decode a picture once and share it.
// Failures give an empty texture, are logged and are not remembered.
class image_cache {
public:
    virtual ~image_cache();

    virtual const std::vector<image_entry>& get_image_table() const = 0;
    // The picture of the table's first row with the size index; empty when
    // there is none. The colour space only takes part in the key.
    virtual std::shared_ptr<TextureHolder> get_texture(const void* command_queue, int32_t size_index,
                                                       const StreamSpace& space);
    std::shared_ptr<TextureHolder> get_texture(const void* command_queue, int32_t size_index);
    std::shared_ptr<TextureHolder> get_texture(const void* command_queue);

    // A null pointer gives an empty result.
    std::shared_ptr<TextureHolder> get_texture_from_data(const void* command_queue, int32_t size_index,
                                                         const uint8_t* bytes, std::size_t length,
                                                         const StreamSpace& space);
    std::shared_ptr<TextureHolder> get_texture_from_buffer(const void* command_queue, int32_t size_index,
                                                           const std::vector<uint8_t>& bytes,
                                                           const StreamSpace& space);
    std::shared_ptr<TextureHolder> get_texture_from_file(const void* command_queue, int32_t size_index,
                                                         const std::string& path, const StreamSpace& space);

    // One of this cache's pictures fitted to width x height by a resample
    // mode of OverlayKernel, made on a miss and kept for the last few sizes
    // asked, so that the frames of one size share one fit. At the picture's
    // own size an interpolating fit (bilinear or bicubic) is an exact copy,
    // so the picture itself is given. Empty when `image` is not one of this
    // cache's pictures or the fit cannot be made.
    std::shared_ptr<TextureHolder> get_fitted_texture(const void* command_queue,
                                                      const std::shared_ptr<TextureHolder>& image, std::size_t width,
                                                      std::size_t height, int32_t resample_mode,
                                                      bool wait_until_completed, const std::string& library_path);

    uint64_t get_kind() const { return kind_; }
    // Decoded pictures held.
    std::size_t size() const;
    // Fitted pictures held.
    std::size_t fitted_size() const;

protected:
    explicit image_cache(uint64_t kind) : kind_(kind) {}

private:
    struct Key {
        const void* command_queue;
        int32_t size_index;
        uint64_t kind;
        int32_t space_type;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    Key key_for(const void* command_queue, int32_t size_index, const StreamSpace& space) const;
    // The cached texture for the key, or the decode `load` gives (kept
    // when it succeeds); call with the mutex held.
    template <typename Load>
    std::shared_ptr<TextureHolder> find_or_decode(const Key& key, Load&& load);

    struct Fitted {
        const void* command_queue;
        const TextureHolder* image;
        std::size_t width, height;
        int32_t resample_mode;
        std::string library_path;
        std::shared_ptr<TextureHolder> texture;
    };
    // Fitted pictures held at most.
    static constexpr std::size_t fitted_capacity = 4;

    mutable std::mutex mutex_;
    std::unordered_map<Key, std::shared_ptr<TextureInput>, KeyHash> textures_;
    // The fits, the one used last at the back.
    std::vector<Fitted> fitted_;
    const uint64_t kind_;
};

// The legend's grey strip (kind 3).
class false_color_gradient_image final : public image_cache {
public:
    false_color_gradient_image() : image_cache(3) {}
    const std::vector<image_entry>& get_image_table() const override { return gradient_images(); }
};

// The legend's scale (kind 2).
class false_color_scale_image final : public image_cache {
public:
    false_color_scale_image() : image_cache(2) {}
    const std::vector<image_entry>& get_image_table() const override { return scale_images(); }
};

// The process-wide caches, made on first use.
false_color_gradient_image& gradient_cache();
false_color_scale_image& scale_cache();

}  // namespace velotone::overlay
