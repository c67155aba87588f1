#include "overlay/overlay_images.h"

#include <exception>
#include <fstream>
#include <functional>

#include "gpu/texture_holder.h"
#include "states/log.h"

namespace velotone::overlay {

int32_t size_index_for(const std::shared_ptr<TextureHolder>& texture) {
    const std::size_t width = texture ? texture->get_width() : 0;
    return width > 4096 ? 2 : width > 1024 ? 1 : 0;
}

image_cache::~image_cache() = default;

std::size_t image_cache::KeyHash::operator()(const Key& key) const {
    std::size_t seed = std::hash<const void*>{}(key.command_queue);
    for (const std::size_t part : {std::hash<int32_t>{}(key.size_index), std::hash<uint64_t>{}(key.kind),
                                   std::hash<int32_t>{}(key.space_type)})
        seed ^= part + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    return seed;
}

image_cache::Key image_cache::key_for(const void* command_queue, int32_t size_index, const StreamSpace& space) const {
    return {command_queue, size_index, kind_, space.type};
}

std::shared_ptr<TextureHolder> image_cache::get_texture(const void* command_queue, int32_t size_index,
                                                        const StreamSpace& space) {
    for (const image_entry& entry : get_image_table())
        if (entry.size_index == size_index)
            return get_texture_from_data(command_queue, size_index, entry.data, entry.length, space);
    return nullptr;
}

std::shared_ptr<TextureHolder> image_cache::get_texture(const void* command_queue, int32_t size_index) {
    return get_texture(command_queue, size_index, StreamSpace{});
}

std::shared_ptr<TextureHolder> image_cache::get_texture(const void* command_queue) {
    return get_texture(command_queue, 0);
}

std::shared_ptr<TextureHolder> image_cache::get_texture_from_data(const void* command_queue, int32_t size_index,
                                                                  const uint8_t* bytes, std::size_t length,
                                                                  const StreamSpace& space) {
    if (!bytes) return nullptr;
    return get_texture_from_buffer(command_queue, size_index, std::vector<uint8_t>(bytes, bytes + length), space);
}

template <typename Load>
std::shared_ptr<TextureHolder> image_cache::find_or_decode(const Key& key, Load&& load) {
    if (const auto found = textures_.find(key); found != textures_.end()) return found->second->get_texture();
    auto input = std::make_shared<TextureInput>(key.command_queue, TextureDesc::PixelFormat::rgba32float);
    if (!load(*input)) return nullptr;
    textures_.max_load_factor(1.0f);
    return textures_.emplace(key, std::move(input)).first->second->get_texture();
}

std::shared_ptr<TextureHolder> image_cache::get_texture_from_buffer(const void* command_queue, int32_t size_index,
                                                                    const std::vector<uint8_t>& bytes,
                                                                    const StreamSpace& space) {
    const std::lock_guard lock(mutex_);
    const Key key = key_for(command_queue, size_index, space);
    const int key_code = int(KeyHash{}(key));
    try {
        return find_or_decode(key, [&](TextureInput& input) {
            if (bytes.empty()) return false;
            const Error error = input.load_from_image(bytes);
            if (error)
                log(" **** overlay cache error: %i: image buffer is not VALID. message = %s", key_code,
                    error.message().c_str());
            return !error;
        });
    } catch (const std::exception& e) {
        log(" **** overlay cache error: %i: image buffer is not VALID. message = %s", key_code, e.what());
        return nullptr;
    }
}

std::shared_ptr<TextureHolder> image_cache::get_texture_from_file(const void* command_queue, int32_t size_index,
                                                                  const std::string& path,
                                                                  const StreamSpace& space) {
    const std::lock_guard lock(mutex_);
    const Key key = key_for(command_queue, size_index, space);
    try {
        return find_or_decode(key, [&](TextureInput& input) {
            std::ifstream stream(path, std::ios::binary);
            if (!stream) throw std::ios_base::failure("cannot open the file");
            stream >> input;
            return true;
        });
    } catch (const std::exception& e) {
        log(" **** overlay cache error: %i: file = %s is not VALID. message = %s", int(KeyHash{}(key)), path.c_str(),
            e.what());
        return nullptr;
    }
}

std::size_t image_cache::size() const {
    const std::lock_guard lock(mutex_);
    return textures_.size();
}

false_color_gradient_image& gradient_cache() {
    static false_color_gradient_image cache;
    return cache;
}

false_color_scale_image& scale_cache() {
    static false_color_scale_image cache;
    return cache;
}

}  // namespace velotone::overlay
