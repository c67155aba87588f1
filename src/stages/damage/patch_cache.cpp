/*
 * Looks up a patch texture by its key and, on a miss, decodes the PNG and stores the result. The
 * lock is taken twice, once for the look-up and once for the store, so a slow decode does not hold
 * up other threads. Failures are logged and end in an empty handle instead of an exception.
 */
#include "stages/damage/patch_cache.h"

#include <exception>
#include <functional>

#include "base/log.h"
#include "gpu/texture_holder.h"
#include "gpu/texture_input.h"
#include "stages/damage/cache_hash.h"

namespace velotone::impl {

namespace {

// The decode option of the embedded patch pictures: 8-bit RGBA.
constexpr TextureDesc::PixelFormat patch_pixel_format = TextureDesc::PixelFormat::rgba8uint;

}  // namespace

// Folds in the same six fields that Key's equality compares; a field added to Key should be added
// here too, to keep the entries well spread.
std::size_t patch_cache::KeyHash::operator()(const Key& key) const {
    std::size_t seed = std::hash<const void*>{}(key.queue);
    for (uint64_t v : {key.type_key, key.index, key.width, key.height, key.bytes}) hash_combine(seed, std::size_t(v));
    return seed;
}

const std::shared_ptr<patch_cache>& patch_cache::instance() {
    static const std::shared_ptr<patch_cache> cache = std::make_shared<patch_cache>();
    return cache;
}

patch_cache::Key patch_cache::make_key(const void* command_queue, const states::PatchImage& image, uint64_t index) {
    // The encoded length stands in for the picture's bytes, which are neither hashed nor compared.
    return {command_queue, image.type_key, index, image.width, image.height, image.data.size()};
}

std::shared_ptr<TextureHolder> patch_cache::get(const void* command_queue,
                                                const std::shared_ptr<const states::PatchImage>& image,
                                                uint64_t index) {
    if (!image || image->data.empty()) return {};
    try {
        const Key key = make_key(command_queue, *image, index);
        {
            std::lock_guard lock(lock_);
            const auto found = textures_.find(key);
            if (found != textures_.end()) return found->second;
        }
        velotone::TextureInput input(command_queue, patch_pixel_format);
        const Error error = input.load_from_image(image->data);
        if (error) {
            log(" **** patch_cache PATCH cache error: image buffer is not VALID. message = %s",
                error.message().c_str());
            return {};
        }
        std::lock_guard lock(lock_);
        // Two threads that miss on the same key both decode, and the later store replaces the
        // earlier one. Each still returns a usable handle, copied while the lock is held.
        auto& stored = textures_[key];
        stored = input.get_texture();
        return stored;
    } catch (const std::exception& e) {
        log(" **** patch_cache PATCH cache exception: %s", e.what());
    } catch (...) {
        log(" **** patch_cache PATCH cache exception: %s", "unknown error");
    }
    return {};
}

void patch_cache::clear() {
    std::lock_guard lock(lock_);
    // Only the cache's own handles go; a texture that a caller still holds lives on until that
    // handle is released.
    textures_.clear();
}

std::size_t patch_cache::size() const {
    std::lock_guard lock(lock_);
    return textures_.size();
}

}  // namespace velotone::impl
