/*
 * Turns embedded gate and perforation scans into textures for the overscan border and keeps them
 * for reuse. A request picks an image variant under the mutex; a make step then takes a snapshot,
 * looks for a stored split and, on a miss, decodes, fits, softens and stores a new one.
 * set_definition and set_state lead to reload, which empties both maps and raises the generation
 * that store_tile checks. Until a definition is set, requests return null.
 */
#include "kernels/overscan/gates_cache.h"

#include <cmath>
#include <functional>
#include <stdexcept>

#include "gpu/kernels/resample_kernel.h"
#include "gpu/texture_holder.h"
#include "gpu/texture_input.h"
#include "kernels/effects/fast_blur.h"
#include "kernels/overscan/gate_repository.h"
#include "states/log.h"

namespace velotone::impl {
namespace {

// The engine of the variant choice, private to the cache and seeded once
// when the library is loaded. Drawn from only under a cache's mutex.
std::random_device random_source("/dev/urandom");
// Must stay below random_source: statics of one source file are initialised from top to bottom,
// and this one reads the other.
std::mt19937_64 engine(random_source());

// Smooth bicubic (cubic B-spline): the scans are fitted without ringing.
constexpr uint32_t fit_resample_mode = 2;
// Perforation strips are softened by a radius of 1.3 pixels.
constexpr float perforation_blur_radius = 1.3f;

std::size_t image_count(const OverscanLayerDefinition& layer) { return layer.images ? layer.images->size() : 0; }

// A uniform choice among the layer's variants; none for an empty set.
std::shared_ptr<std::uniform_int_distribution<int>> variants_of(const OverscanLayerDefinition& layer) {
    const std::size_t count = image_count(layer);
    if (count == 0) {
        return nullptr;
    }
    // Both bounds are inclusive, hence the minus 1: three images give 0, 1 or 2.
    return std::make_shared<std::uniform_int_distribution<int>>(0, int(count) - 1);
}

// The image of variant `index` of `layer`, or null when there is none.
const std::vector<uint8_t>* image_of(const OverscanLayerDefinition& layer, int32_t index) {
    // The index may have been drawn before a reload that brought a smaller set, so it is checked
    // against the layer in hand: index 4 in a set of 3 gives null.
    if (!layer.images || index < 0 || std::size_t(index) >= layer.images->size()) {
        return nullptr;
    }
    const std::vector<uint8_t>& image = (*layer.images)[std::size_t(index)];
    return image.empty() ? nullptr : &image;
}

// The old seed is mixed into each step, so the order of the values counts: 100 then 200 normally
// hashes differently from 200 then 100.
void combine(std::size_t& seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2); }

// Softens a gate scan in place by the defocus setting: the mapped value is a
// radius in pixels of a scan `reference_width` wide, scaled to this one.
void defocus(const std::shared_ptr<TextureHolder>& texture, const states::RangedValue& gate_defocus,
             std::size_t reference_width) {
    const float reference = float(reference_width);
    // The shorter side decides. With a reference of 2000 and a texture of 1000 x 500 the ratios
    // are 2 and 4, so scale is 4 and a mapped value of 8 becomes a radius of 2.
    float scale = std::max(reference / float(texture->get_width()), reference / float(texture->get_height()));
    // std::max returns its first argument when that is NaN, so a NaN from the width would hide a
    // usable ratio from the height.
    if (std::isnan(reference / float(texture->get_width()))) {
        scale = reference / float(texture->get_height());
    }
    const float radius = map_param_range(gate_defocus) / scale;
    FastBlur(texture->get_command_queue(), texture, texture, FastBlur::Mode::spline, false, radius).process();
}

// The four sides of a fitted gate scan W x H: with f = floor(0.75 W) / W,
// the left and right W - floor(f W) columns over every row, and the middle
// half of the columns in the top and bottom H - floor(0.75 H) rows.
std::shared_ptr<OverscanSplit> split_gate(const std::shared_ptr<TextureHolder>& texture) {
    const float width = float(texture->get_width());
    // Rounding down puts the cut on a column border: at a width of 1002, 751.5 becomes 751 and f
    // is 751 / 1002.
    const float f = std::floor(0.75f * width) / width;
    auto split = std::make_shared<OverscanSplit>();
    split->desc = texture->get_desc();
    // The four numbers are the shares cut away at the left, right, top and bottom. A 1000 x 800
    // scan has f = 0.75, which gives sides of 250 x 800 and a top and bottom of 500 x 200.
    split->left = TextureHolder::Crop(texture, 0.0f, f, 0.0f, 0.0f);
    split->right = TextureHolder::Crop(texture, f, 0.0f, 0.0f, 0.0f);
    split->top = TextureHolder::Crop(texture, 1.0f - f, 1.0f - f, 0.0f, 0.75f);
    split->bottom = TextureHolder::Crop(texture, 1.0f - f, 1.0f - f, 0.75f, 0.0f);
    return split;
}

}  // namespace

// Takes in the same eight fields that the defaulted comparison of TileKey checks. A collision
// costs only an extra comparison, because the map still compares whole keys.
std::size_t gates_cache::TileKeyHash::operator()(const TileKey& key) const {
    std::size_t seed = std::hash<const void*>{}(key.command_queue);
    combine(seed, std::hash<bool>{}(key.perforation));
    combine(seed, std::hash<int32_t>{}(key.layer));
    combine(seed, std::hash<int32_t>{}(key.index));
    combine(seed, std::hash<std::size_t>{}(key.width));
    combine(seed, std::hash<std::size_t>{}(key.height));
    combine(seed, std::hash<std::string>{}(key.id));
    combine(seed, std::hash<std::size_t>{}(key.length));
    return seed;
}

const std::shared_ptr<gates_cache>& gates_cache::instance() {
    static const std::shared_ptr<gates_cache> cache = std::make_shared<gates_cache>();
    return cache;
}

gates_cache::gates_cache() = default;

void gates_cache::set_definition(const std::shared_ptr<const OverscanBundleDefinition>& definition) {
    std::lock_guard lock(mutex_);
    // Definitions count as equal by gate_key of their ids, and then the old object stays in use.
    // Both pointers must be set for this, so passing null twice reloads twice.
    if (definition_ && definition && gate_key(definition_->id) == gate_key(definition->id)) {
        return;
    }
    definition_ = definition;
    reload();
}

void gates_cache::set_state(const states::Overscan& state) {
    std::lock_guard lock(mutex_);
    // On a match the kept state is left as it is, so small differences within the tolerance do not
    // empty the cache.
    if (state == state_) {
        return;
    }
    state_ = state;
    reload();
}

void gates_cache::reset() {
    std::lock_guard lock(mutex_);
    reload();
}

int32_t gates_cache::gate_index() const {
    std::lock_guard lock(mutex_);
    return gate_index_;
}

int32_t gates_cache::perforation_index() const {
    std::lock_guard lock(mutex_);
    return perforation_index_;
}

// The caller holds the mutex and has checked that definition_ is not null. Every mode other than 0
// gets the second layer.
const OverscanLayerDefinition& gates_cache::perforation_layer() const {
    return definition_->perforations[state_.perforation_mode == 0 ? 0 : 1];
}

void gates_cache::reload() {
    // No variant has the number -1, so the first gate draw is never taken for a repeat.
    // Perforations start at 0, a real variant: with three images, a first draw of 0 moves on to 1.
    gate_index_ = -1;
    perforation_index_ = 0;
    ++generation_;
    gate_tiles_.clear();
    perforation_tiles_.clear();
    if (!definition_) {
        return;
    }
    try {
        gate_variants_ = variants_of(definition_->find_shape(state_.gate_shape_id));
        perforation_variants_ = variants_of(perforation_layer());
    } catch (const std::runtime_error& error) {
        log("GateCache exception: %s", error.what());
    }
}

std::shared_ptr<OverscanSplit> gates_cache::get_gate_layer(const void* command_queue, const TextureDesc& target,
                                                           bool perforation) {
    int32_t index = 0;
    {
        std::lock_guard lock(mutex_);
        if (!gate_variants_ || !definition_) {
            return nullptr;
        }
        // A static gate draws too, but the result is dropped below once a variant is kept.
        int32_t choice = (*gate_variants_)(engine);
        // A moving gate never shows one variant twice in a row.
        if (choice == gate_index_) {
            try {
                const std::size_t count = image_count(definition_->find_shape(state_.gate_shape_id));
                if (count > 0) {
                    // Stepping on from the last variant wraps at the end: with five images, a
                    // second 4 becomes (4 + 1) % 5 = 0. A set of one image gives 0 again.
                    choice = int32_t((std::size_t(gate_index_) + 1) % count);
                }
            } catch (const std::runtime_error& error) {
                log("GateCache exception: %s", error.what());
            }
        }
        // A static gate keeps the first variant chosen after a reload.
        if (!(state_.static_gate && gate_index_ >= 0)) {
            gate_index_ = choice;
        }
        // Copied under the lock, since another request may change the member while this one makes
        // its tiles.
        index = gate_index_;
    }
    return make_gate_tiles(command_queue, target, perforation, index);
}

std::shared_ptr<PerfSplit> gates_cache::get_perforation_layer(const void* command_queue, const TextureDesc& target,
                                                              bool perforation) {
    int32_t index = 0;
    {
        std::lock_guard lock(mutex_);
        // Perforations also need gate variants: without a gate there is no side to lay them on.
        if (!gate_variants_ || !perforation_variants_ || !definition_) {
            return nullptr;
        }
        int32_t choice = (*perforation_variants_)(engine);
        const int32_t mode = state_.perforation_mode;
        const std::size_t count = image_count(perforation_layer());
        // Only modes 0 and 1 avoid a repeat; any other mode may show the same image twice running.
        if (choice == perforation_index_ && (mode == 0 || mode == 1) && count > 0) {
            choice = int32_t((std::size_t(choice) + 1) % count);
        }
        // static_gate is not consulted here, so the perforations keep changing over a gate that
        // stands still.
        perforation_index_ = choice;
        index = choice;
    }
    return make_perforation_tiles(command_queue, target, perforation, index);
}

std::shared_ptr<TextureHolder> gates_cache::fit_tile(const void* command_queue,
                                                     const OverscanBundleDefinition& definition,
                                                     const states::OverscanSettings& settings,
                                                     const TextureDesc& target, const std::vector<uint8_t>& png,
                                                     bool perforation) {
    velotone::TextureInput input(command_queue, TextureDesc::PixelFormat::rgba8uint);
    if (const Error error = input.load_from_image(png)) {
        log(" **** Gate patch cache error: image buffer is not VALID. message = %s", error.message().c_str());
        return nullptr;
    }
    const std::shared_ptr<TextureHolder>& decoded = input.get_texture();
    // A scan that already has the target's height is used as decoded, with its own width and no
    // resampling.
    if (decoded->get_height() == target.height) {
        return decoded;
    }
    const TextureDesc desc = definition.tile_desc(settings, target, decoded->get_desc(), perforation);
    if (desc.width == 0 || desc.height == 0) {
        return nullptr;  // a frame too small to hold the scan
    }
    const std::shared_ptr<TextureHolder> fitted = desc.make(decoded->get_command_queue());
    ResampleKernel(decoded->get_command_queue(), decoded, fitted, fit_resample_mode).process();
    return fitted;
}

// The shared pointer in the copy keeps the definition alive, so a make step can hold references to
// its shapes and images without the lock, even if set_definition replaces it meanwhile.
gates_cache::Snapshot gates_cache::snapshot() const {
    std::lock_guard lock(mutex_);
    return {definition_, state_, generation_};
}

template <typename Split>
std::shared_ptr<Split> gates_cache::find_tile(const TileMap<Split>& tiles, const TileKey& key) const {
    // The result is a shared pointer of its own, so the split survives a reload that clears the
    // map right after.
    std::lock_guard lock(mutex_);
    const auto hit = tiles.find(key);
    return hit == tiles.end() ? nullptr : hit->second;
}

template <typename Split>
std::shared_ptr<Split> gates_cache::store_tile(TileMap<Split>& tiles, const TileKey& key,
                                               const std::shared_ptr<Split>& split, uint64_t generation) {
    std::lock_guard lock(mutex_);
    // If the snapshot had generation 7 and a reload has made it 8, the split still serves this
    // request but stays out of the map, where it would pass for one of the new setting.
    if (generation != generation_) {
        return split;
    }
    // Two threads that miss the same key both make a split; the later one replaces the earlier,
    // which lives on with its holder.
    return tiles[key] = split;
}

std::shared_ptr<OverscanSplit> gates_cache::make_gate_tiles(const void* command_queue, const TextureDesc& target,
                                                            bool perforation, int32_t index) {
    try {
        const Snapshot now = snapshot();
        if (!now.definition) {
            return nullptr;
        }
        const OverscanBundleDefinition& definition = *now.definition;
        const OverscanLayerDefinition& shape = definition.find_shape(now.settings.gate_shape_id);
        const std::vector<uint8_t>* png = image_of(shape, index);
        if (!png) {
            return nullptr;
        }
        // The layer number is the distance from the first shape, so find_shape has to return a
        // reference into definition.shapes; the third shape gives 2. Flip and defocus are not in
        // the key because a change of setting empties the map.
        const TileKey key{command_queue, perforation, int32_t(&shape - definition.shapes.data()), index,
                          target.width, target.height, definition.id, png->size()};
        if (auto hit = find_tile(gate_tiles_, key)) {
            return hit;
        }
        std::shared_ptr<TextureHolder> texture =
            fit_tile(command_queue, definition, now.settings, target, *png, perforation);
        if (!texture) {
            return nullptr;
        }
        // Mirroring comes before the cut, so that the left piece really holds what belongs on the
        // left afterwards.
        if (now.settings.flip) {
            texture = TextureHolder::Flip(texture, FlipMode::horizontal);
        }
        // The whole scan is blurred before it is cut, so the blur runs across the cut lines and
        // the four pieces still match at their edges. Blurring in place is possible because
        // fit_tile decodes a new texture on each miss.
        if (now.settings.gate_defocus.value > 0.0f) {
            defocus(texture, now.settings.gate_defocus, shape.state.reference_width);
        }
        return store_tile(gate_tiles_, key, split_gate(texture), now.generation);
    } catch (const std::runtime_error& error) {
        log("GateCache exception: %s", error.what());
        return nullptr;
    }
}

std::shared_ptr<PerfSplit> gates_cache::make_perforation_tiles(const void* command_queue, const TextureDesc& target,
                                                               bool perforation, int32_t index) {
    const Snapshot now = snapshot();
    if (!now.definition) {
        return nullptr;
    }
    const OverscanBundleDefinition& definition = *now.definition;
    // The same choice as in perforation_layer, but made from the snapshot, as the live state may
    // be read only under the mutex.
    const int32_t variant = now.settings.perforation_mode == 0 ? 0 : 1;
    const std::vector<uint8_t>* png = image_of(definition.perforations[std::size_t(variant)], index);
    if (!png) {
        return nullptr;
    }
    const TileKey key{command_queue, perforation, variant, index, target.width, target.height, definition.id,
                      png->size()};
    if (auto hit = find_tile(perforation_tiles_, key)) {
        return hit;
    }
    const std::shared_ptr<TextureHolder> texture =
        fit_tile(command_queue, definition, now.settings, target, *png, perforation);
    if (!texture) {
        return nullptr;
    }
    // The strip gets this fixed blur alone; the flip and gate_defocus settings are not applied to
    // it.
    FastBlur(texture->get_command_queue(), texture, texture, FastBlur::Mode::gaussian, false, perforation_blur_radius)
        .process();
    return store_tile(perforation_tiles_, key, std::make_shared<PerfSplit>(PerfSplit{texture}), now.generation);
}

}  // namespace velotone::impl
