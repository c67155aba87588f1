#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "gpu/texture_input.h"
#include "states/stream_space.h"

namespace velotone {
class TextureHolder;
}

namespace velotone::overlay {

// Where the part of a picture that is drawn sits: the size of the whole
// picture, which is transparent (every channel 0) elsewhere, and the
// part's first column and first row in texture order (the frame's bottom
// row first).
struct Placement {
    std::size_t picture_width = 0, picture_height = 0;
    std::size_t left = 0, bottom = 0;
    bool operator==(const Placement&) const = default;
};

// How the bytes b of a picture's drawn part read: each colour channel
// offset + gain b, alpha alpha_gain b. By default as the image decoder
// reads 8-bit pictures, b / 256.
struct Levels {
    float offset = 0.0f;
    float gain = 1.0f / 256.0f;
    float alpha_gain = 1.0f / 256.0f;
    bool operator==(const Levels&) const = default;
};

// One picture compiled into the library, for one size class: the PNG bytes
// of its drawn part, where the part sits in the picture (its first column
// and its top row counted from the picture's top) and how its bytes read.
struct image_entry {
    int32_t size_index;
    std::string name;
    const uint8_t* data;
    uint32_t length;
    uint32_t picture_width, picture_height;
    uint32_t part_left, part_top;
    Levels levels;
};

// The embedded false-colour legend: the grey strip that the false-colour
// pass colours, and the scale with its panel, ticks and labels. Both are
// 3840 x 2160 RGBA pictures of which only a box is drawn
// (overlay/legend_layout.h); the rows of each table (size indexes 0, 1, 2
// for destinations up to 1024, up to 4096 and wider) carry the same file.
// The strip's bytes read as the levels of the zone scale's strip
// (overlay/false_color_zones.h), its alpha 255 as opaque, so that it hides
// the picture behind it; the scale reads as the decoder reads it.
const std::vector<image_entry>& gradient_images();
const std::vector<image_entry>& scale_images();

// The size class of a destination: 2 above 4096 pixels wide, 1 above 1024,
// else 0 (also without a texture).
int32_t size_index_for(const std::shared_ptr<TextureHolder>& texture);

// Decodes pictures into 8-bit textures of their drawn part, once per
// device, size index, cache kind and colour-space type, and keeps them for
// the life of the cache: the queues of a device share its memory, so every
// queue of the device is given the same texture (made on the device's
// resident queue, which outlives them). A picture of the table is the part
// its row places, read with the row's levels; any other picture is drawn
// whole and read as the decoder reads it. Every look-up, decode
// and insertion runs under the cache's mutex, so concurrent renders decode a
// picture once and share it. Failures give an empty texture, are logged and
// are not remembered.
class image_cache {
public:
    virtual ~image_cache();

    virtual const std::vector<image_entry>& get_image_table() const = 0;
    // The drawn part of the picture of the table's first row with the size
    // index; empty when there is none. The colour space only takes part in
    // the key.
    virtual std::shared_ptr<TextureHolder> get_texture(const void* command_queue, int32_t size_index,
                                                       const StreamSpace& space);
    std::shared_ptr<TextureHolder> get_texture(const void* command_queue, int32_t size_index);
    std::shared_ptr<TextureHolder> get_texture(const void* command_queue);

    // A whole picture from its encoded bytes; a null pointer gives an empty
    // result.
    std::shared_ptr<TextureHolder> get_texture_from_data(const void* command_queue, int32_t size_index,
                                                         const uint8_t* bytes, std::size_t length,
                                                         const StreamSpace& space);
    std::shared_ptr<TextureHolder> get_texture_from_buffer(const void* command_queue, int32_t size_index,
                                                           const std::vector<uint8_t>& bytes, const StreamSpace& space);
    std::shared_ptr<TextureHolder> get_texture_from_file(const void* command_queue, int32_t size_index,
                                                         const std::string& path, const StreamSpace& space);

    // Where a texture of this cache sits in its picture; nothing for any
    // other texture.
    std::optional<Placement> placement_of(const std::shared_ptr<TextureHolder>& part) const;

    // The part of a fitted picture that is not transparent: a float texture
    // and its first column and row in the fitted picture.
    struct Fit {
        std::shared_ptr<TextureHolder> texture;
        std::size_t left = 0, bottom = 0;
    };
    // The picture of one of this cache's textures fitted to width x height by
    // a resample mode of OverlayKernel (PartFitKernel), made on a miss and
    // kept for the last few sizes asked, so that the frames of one size
    // share one fit. Empty when `part` is not one of this cache's textures
    // or the fit cannot be made.
    Fit get_fitted_texture(const void* command_queue, const std::shared_ptr<TextureHolder>& part, std::size_t width,
                           std::size_t height, int32_t resample_mode, bool wait_until_completed,
                           const std::string& library_path);

    uint64_t get_kind() const { return kind_; }
    // Decoded pictures held.
    std::size_t size() const;
    // Fitted pictures held.
    std::size_t fitted_size() const;

protected:
    explicit image_cache(uint64_t kind) : kind_(kind) {}

private:
    struct Key {
        const void* device;
        int32_t size_index;
        uint64_t kind;
        int32_t space_type;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    struct Decoded {
        std::shared_ptr<TextureInput> input;
        Placement placement;
        Levels levels;
    };

    Key key_for(const void* command_queue, int32_t size_index, const StreamSpace& space) const;
    // The cached texture for the key, or the decode `load` gives (kept
    // when it succeeds); call with the mutex held.
    template <typename Load>
    std::shared_ptr<TextureHolder> find_or_decode(const Key& key, Load&& load);
    // The cached decode of `length` encoded bytes, placed by `entry` when it
    // is given and whole otherwise; the bytes are read only on a miss.
    std::shared_ptr<TextureHolder> decode_bytes(const void* command_queue, int32_t size_index, const uint8_t* bytes,
                                                std::size_t length, const StreamSpace& space, const image_entry* entry);

    struct Fitted {
        const TextureHolder* part;
        std::size_t width, height;
        int32_t resample_mode;
        std::string library_path;
        Fit fit;
    };
    // Fitted pictures held at most.
    static constexpr std::size_t fitted_capacity = 4;

    mutable std::mutex mutex_;
    std::unordered_map<Key, Decoded, KeyHash> textures_;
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
