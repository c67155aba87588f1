/*
 * Decodes overlay pictures once per device, size class, kind and colour-space type, and keeps
 * fitted copies of them per target size. The loading methods end in find_or_decode, which stores
 * the upright texture with its placement and levels in textures_. get_fitted_texture takes such a
 * texture, finds its entry by pointer and renders the portion that falls in the target into a
 * float texture kept in fitted_. A texture must therefore come from the same cache that is to fit
 * it. One mutex guards both stores and stays held during decoding and fitting, so concurrent
 * callers do not repeat the work.
 */
#include "overlay/overlay_images.h"

#include <algorithm>
#include <exception>
#include <functional>

#include "base/file_io.h"
#include "base/log.h"
#include "gpu/device_cache.h"
#include "gpu/texture_holder.h"
#include "overlay/part_fit_kernel.h"

namespace velotone::overlay {

// Goes by width alone: 1024 gives 0, 1920 and 4096 give 1, 4097 gives 2. A null texture counts as
// width 0 and gets the smallest class.
int32_t size_index_for(const std::shared_ptr<TextureHolder>& texture) {
    const std::size_t width = texture ? texture->get_width() : 0;
    return width > 4096 ? 2 : width > 1024 ? 1 : 0;
}

image_cache::~image_cache() = default;

namespace {

// A picture's rows run from its top down, while a texture holds the frame's
// bottom row first (the host's y axis points up): the rows go in reversed,
// so that the picture stands upright in the frame.
Error load_upright(TextureInput& input, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> pixels;
    std::size_t width = 0, height = 0, channels = 0;
    if (const Error error = input.decode_image(bytes, pixels, width, height, channels)) return error;
    // A height of 0 would divide by zero; with it the loop below does not run either.
    const std::size_t row_bytes = height ? pixels.size() / height : 0;
    // bottom is one past the lower row, which keeps the unsigned arithmetic from wrapping. Of
    // three rows, 0 and 2 are swapped and the middle one stays.
    for (std::size_t top = 0, bottom = height; top + 1 < bottom; ++top, --bottom) {
        const auto row = pixels.begin() + std::ptrdiff_t(top * row_bytes);
        std::swap_ranges(row, row + std::ptrdiff_t(row_bytes),
                         pixels.begin() + std::ptrdiff_t((bottom - 1) * row_bytes));
    }
    return input.load_from_data(pixels, width, height);
}

// Where a decoded part sits: as its table row places it, or, without a
// row, as the whole picture. Nothing when the row's picture cannot hold it.
std::optional<Placement> place(const TextureHolder& part, const image_entry* entry) {
    const std::size_t width = part.get_width(), height = part.get_height();
    if (!entry) return Placement{width, height, 0, 0};
    // This check also keeps the subtraction below from wrapping around.
    if (entry->part_left + width > entry->picture_width || entry->part_top + height > entry->picture_height)
        return std::nullopt;
    // Turns the distance from the top into one from the bottom, to match the reversed rows. The
    // strip, 1858 rows tall at top 151 of 2160, gets 2160 - 151 - 1858 = 151.
    return Placement{entry->picture_width, entry->picture_height, entry->part_left,
                     entry->picture_height - entry->part_top - height};
}

}  // namespace

std::size_t image_cache::KeyHash::operator()(const Key& key) const {
    std::size_t seed = std::hash<const void*>{}(key.device);
    // Each step mixes in the seed so far, so the order of the fields matters. A field added to the
    // key belongs here too, or keys that differ only in it will collide.
    for (const std::size_t part :
         {std::hash<int32_t>{}(key.size_index), std::hash<uint64_t>{}(key.kind), std::hash<int32_t>{}(key.space_type)})
        seed ^= part + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    return seed;
}

// Keyed by device rather than queue, so all queues of one device share a decoded picture. Of the
// colour space only the type counts.
image_cache::Key image_cache::key_for(const void* command_queue, int32_t size_index, const StreamSpace& space) const {
    return {get_queue_device(command_queue), size_index, kind_, space.type};
}

std::shared_ptr<TextureHolder> image_cache::get_texture(const void* command_queue, int32_t size_index,
                                                        const StreamSpace& space) {
    for (const image_entry& entry : get_image_table()) {
        if (entry.size_index != size_index) continue;
        // The first row of the size class decides, and one without data ends the search with null
        // and no log line.
        if (!entry.data) return nullptr;
        return decode_bytes(command_queue, size_index, entry.data, entry.length, space, &entry);
    }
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
    return decode_bytes(command_queue, size_index, bytes, length, space, nullptr);
}

// The caller must hold mutex_. load fills in the texture, placement and levels of a new entry and
// reports whether they are usable.
template <typename Load>
std::shared_ptr<TextureHolder> image_cache::find_or_decode(const Key& key, Load&& load) {
    // The key alone decides a hit: bytes or a path passed with a known key are not read, and the
    // first picture stored under it is returned.
    if (const auto found = textures_.find(key); found != textures_.end()) return found->second.input->get_texture();
    // Made on the device's resident queue, which outlives every queue that
    // asks for it.
    auto input =
        std::make_shared<TextureInput>(get_resident_command_queue(key.device), TextureDesc::PixelFormat::rgba8uint);
    Decoded decoded{std::move(input), {}, {}};
    // A false return or an exception leaves the cache as it was, so the next request tries again.
    if (!load(*decoded.input, decoded.placement, decoded.levels)) return nullptr;
    textures_.max_load_factor(1.0f);
    return textures_.emplace(key, std::move(decoded)).first->second.input->get_texture();
}

std::shared_ptr<TextureHolder> image_cache::get_texture_from_buffer(const void* command_queue, int32_t size_index,
                                                                    const std::vector<uint8_t>& bytes,
                                                                    const StreamSpace& space) {
    return decode_bytes(command_queue, size_index, bytes.data(), bytes.size(), space, nullptr);
}

std::shared_ptr<TextureHolder> image_cache::decode_bytes(const void* command_queue, int32_t size_index,
                                                         const uint8_t* bytes, std::size_t length,
                                                         const StreamSpace& space, const image_entry* entry) {
    // Taken here and not in the public callers, which touch no shared state before this point.
    const std::lock_guard lock(mutex_);
    const Key key = key_for(command_queue, size_index, space);
    // Serves only as a number in the log, where it links messages about the same key.
    const int key_code = int(KeyHash{}(key));
    try {
        return find_or_decode(key, [&](TextureInput& input, Placement& placement, Levels& levels) {
            // An empty buffer yields null without a log line, though a picture already cached
            // under the key is still returned.
            if (!length) return false;
            Error error = load_upright(input, std::vector<uint8_t>(bytes, bytes + length));
            // place reads the loaded texture, so it runs only once loading has succeeded.
            const std::optional<Placement> placed = error ? std::nullopt : place(*input.get_texture(), entry);
            if (!error && !placed) error = Error(400, "the picture's part does not fit in its picture");
            if (error)
                log(" **** overlay cache error: %i: image buffer is not VALID. message = %s", key_code,
                    error.message().c_str());
            if (placed) placement = *placed;
            // Pictures without a table row keep the default levels.
            if (entry) levels = entry->levels;
            return !error;
        });
    } catch (const std::exception& e) {
        log(" **** overlay cache error: %i: image buffer is not VALID. message = %s", key_code, e.what());
        return nullptr;
    }
}

std::shared_ptr<TextureHolder> image_cache::get_texture_from_file(const void* command_queue, int32_t size_index,
                                                                  const std::string& path, const StreamSpace& space) {
    const std::lock_guard lock(mutex_);
    const Key key = key_for(command_queue, size_index, space);
    try {
        return find_or_decode(key, [&](TextureInput& input, Placement& placement, Levels&) {
            // Opened without waiting and read only when it is a regular file:
            // a FIFO in its place would hold the render.
            const auto text = read_regular_file(path);
            // Failures are thrown so that the handler below logs them all in one form, with the
            // path.
            if (!text) throw std::ios_base::failure("cannot open the file, or it is no regular file");
            if (const Error error = load_upright(input, std::vector<uint8_t>(text->begin(), text->end())))
                throw std::ios_base::failure(error.message());
            // Without a table row place always returns a value, so it can be dereferenced
            // unchecked.
            placement = *place(*input.get_texture(), nullptr);
            return true;
        });
    } catch (const std::exception& e) {
        log(" **** overlay cache error: %i: file = %s is not VALID. message = %s", int(KeyHash{}(key)), path.c_str(),
            e.what());
        return nullptr;
    }
}

// Searches by texture pointer, as the caller has no key. Null and textures that this cache does
// not hold give nothing.
std::optional<Placement> image_cache::placement_of(const std::shared_ptr<TextureHolder>& part) const {
    if (!part) return std::nullopt;
    const std::lock_guard lock(mutex_);
    for (const auto& [key, decoded] : textures_)
        if (decoded.input->get_texture() == part) return decoded.placement;
    return std::nullopt;
}

// Width and height are those of the whole target, while the fitted texture covers only the window
// the part occupies; its left and bottom go back with it for positioning. An empty Fit means that
// the part is null, not from this cache, or outside the target.
image_cache::Fit image_cache::get_fitted_texture(const void* command_queue, const std::shared_ptr<TextureHolder>& part,
                                                 std::size_t width, std::size_t height, int32_t resample_mode,
                                                 bool wait_until_completed, const std::string& library_path) {
    if (!part) return {};
    const std::lock_guard lock(mutex_);
    const auto own = std::find_if(textures_.begin(), textures_.end(),
                                  [&](const auto& entry) { return entry.second.input->get_texture() == part; });
    if (own == textures_.end()) return {};
    const Placement placement = own->second.placement;
    const Levels levels = own->second.levels;
    // The queue and the wait flag are not compared, so a fit made through one queue also answers
    // requests from another.
    const auto found = std::find_if(fitted_.begin(), fitted_.end(), [&](const Fitted& f) {
        return f.part == part.get() && f.width == width && f.height == height && f.resample_mode == resample_mode &&
               f.library_path == library_path;
    });
    if (found != fitted_.end()) {
        // fitted_ runs from least to most recently used, so a hit moves to the back: A, B, C
        // becomes B, C, A when A is found. found then points at another entry, hence the return
        // from the back.
        std::rotate(found, found + 1, fitted_.end());
        return fitted_.back().fit;
    }
    const PartFitKernel::Window window =
        PartFitKernel::window_for(placement, part->get_width(), part->get_height(), width, height);
    // With no pixel to draw there is no texture to make, and nothing is cached.
    if (!window.width || !window.height) return {};
    TextureDesc desc;
    desc.width = window.width;
    desc.height = window.height;
    desc.pixel_format = TextureDesc::PixelFormat::rgba32float;
    // On the part's own queue, the device's resident one, as the part is.
    const Fit fit{desc.make(part->get_command_queue()), window.left, window.bottom};
    // Runs before the fit is stored, so an exception here leaves no unfinished entry behind.
    PartFitKernel(command_queue, part, placement, levels, fit.texture, window, width, height, resample_mode,
                  wait_until_completed, library_path)
        .process();
    // Dropping the front entry discards the one unused for longest and keeps the list within its
    // capacity.
    if (fitted_.size() == fitted_capacity) fitted_.erase(fitted_.begin());
    fitted_.push_back({part.get(), width, height, resample_mode, library_path, fit});
    return fit;
}

std::size_t image_cache::fitted_size() const {
    const std::lock_guard lock(mutex_);
    return fitted_.size();
}

std::size_t image_cache::size() const {
    const std::lock_guard lock(mutex_);
    return textures_.size();
}

// Built at the first call and shared by the whole process; the language makes that first
// construction thread-safe.
false_color_gradient_image& gradient_cache() {
    static false_color_gradient_image cache;
    return cache;
}

false_color_scale_image& scale_cache() {
    static false_color_scale_image cache;
    return cache;
}

}  // namespace velotone::overlay
