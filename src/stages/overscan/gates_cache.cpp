#include "stages/overscan/gates_cache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>

#include "base/log.h"
#include "gpu/kernels/fast_blur.h"
#include "gpu/kernels/resample_kernel.h"
#include "gpu/texture_holder.h"
#include "gpu/texture_input.h"
#include "stages/overscan/gate_repository.h"

namespace velotone::impl {
namespace {

// Smooth bicubic (cubic B-spline): the scans are fitted without ringing.
constexpr uint32_t fit_resample_mode = 2;
// Perforation strips are softened by a radius of 1.3 pixels.
constexpr float perforation_blur_radius = 1.3f;

std::size_t image_count(const OverscanLayerDefinition& layer) { return layer.images ? layer.images->size() : 0; }

// The image of variant `index` of `layer`, or null when there is none.
const std::vector<uint8_t>* image_of(const OverscanLayerDefinition& layer, int32_t index) {
    if (!layer.images || index < 0 || std::size_t(index) >= layer.images->size()) {
        return nullptr;
    }
    const std::vector<uint8_t>& image = (*layer.images)[std::size_t(index)];
    return image.empty() ? nullptr : &image;
}

// Softens a gate scan in place by the defocus setting: the mapped value is a
// radius in pixels of a scan `reference_width` wide, scaled to this one.
void defocus(const std::shared_ptr<TextureHolder>& texture, const states::RangedValue& gate_defocus,
             std::size_t reference_width) {
    const float reference = float(reference_width);
    float scale = std::max(reference / float(texture->get_width()), reference / float(texture->get_height()));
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
    const float f = std::floor(0.75f * width) / width;
    auto split = std::make_shared<OverscanSplit>();
    split->desc = texture->get_desc();
    split->left = TextureHolder::Crop(texture, 0.0f, f, 0.0f, 0.0f);
    split->right = TextureHolder::Crop(texture, f, 0.0f, 0.0f, 0.0f);
    split->top = TextureHolder::Crop(texture, 1.0f - f, 1.0f - f, 0.0f, 0.75f);
    split->bottom = TextureHolder::Crop(texture, 1.0f - f, 1.0f - f, 0.75f, 0.0f);
    return split;
}

}  // namespace

bool gates_cache::GateSetKey::operator==(const GateSetKey& other) const {
    // Bit for bit, so that a value that is not a number still finds its set.
    const auto same = [](const states::RangedValue& a, const states::RangedValue& b) {
        const auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
        return bits(a.value) == bits(b.value) && bits(a.min) == bits(b.min) && bits(a.max) == bits(b.max) &&
               bits(a.low) == bits(b.low) && bits(a.high) == bits(b.high);
    };
    return command_queue == other.command_queue && definition == other.definition && shape_id == other.shape_id &&
           same(scale, other.scale) && same(defocus, other.defocus) && flip == other.flip && width == other.width &&
           height == other.height;
}

const std::shared_ptr<gates_cache>& gates_cache::instance() {
    static const std::shared_ptr<gates_cache> cache = std::make_shared<gates_cache>();
    return cache;
}

gates_cache::gates_cache() : engine_(std::random_device("/dev/urandom")()) {}

void gates_cache::reset() {
    std::lock_guard lock(mutex_);
    gate_sets_.clear();
    perforation_sets_.clear();
    choices_.clear();
}

std::size_t gates_cache::tile_sets() const {
    std::lock_guard lock(mutex_);
    return gate_sets_.size() + perforation_sets_.size();
}

int32_t gates_cache::perforation_variant(const states::OverscanSettings& settings) {
    return settings.perforation_mode == 0 ? 0 : 1;
}

gates_cache::ChoiceKey gates_cache::gate_choice(const std::string& definition_id,
                                                const states::OverscanSettings& settings) {
    return {definition_id, settings.gate_shape_id, false, !settings.static_gate};
}

gates_cache::ChoiceKey gates_cache::perforation_choice(const std::string& definition_id,
                                                       const states::OverscanSettings& settings) {
    return {definition_id, std::to_string(perforation_variant(settings)), true, !settings.static_gate};
}

int32_t gates_cache::gate_index(const std::string& definition_id, const states::OverscanSettings& settings) const {
    std::lock_guard lock(mutex_);
    const auto found = choices_.find(gate_choice(definition_id, settings));
    return found == choices_.end() ? -1 : found->second.index;
}

int32_t gates_cache::perforation_index(const std::string& definition_id,
                                       const states::OverscanSettings& settings) const {
    std::lock_guard lock(mutex_);
    const auto found = choices_.find(perforation_choice(definition_id, settings));
    return found == choices_.end() ? 0 : found->second.index;
}

int32_t gates_cache::choose(const ChoiceKey& key, int32_t first, std::size_t count, bool avoid_repeat) {
    Choice& choice = choices_.try_emplace(key, Choice{first, false}).first->second;
    if (!key.moving && choice.made) {
        return choice.index;
    }
    int32_t drawn = std::uniform_int_distribution<int32_t>(0, int32_t(count) - 1)(engine_);
    // A moving gate never shows one variant twice in a row.
    if (avoid_repeat && drawn == choice.index) {
        drawn = int32_t((std::size_t(drawn) + 1) % count);
    }
    choice = {drawn, true};
    return drawn;
}

template <typename Key, typename Split>
std::shared_ptr<gates_cache::Tile<Split>> gates_cache::tile_of(
    TileSets<Key, Split>& sets, const Key& key, const std::shared_ptr<const OverscanBundleDefinition>& definition,
    int32_t index) {
    auto set = std::find_if(sets.begin(), sets.end(), [&](const TileSet<Key, Split>& each) { return each.key == key; });
    if (set == sets.end()) {
        sets.push_front({key, definition, {}});
        if (sets.size() > tile_sets_kept) {
            sets.pop_back();
        }
    } else if (set != sets.begin()) {
        sets.splice(sets.begin(), sets, set);
    }
    std::shared_ptr<Tile<Split>>& tile = sets.front().tiles[index];
    if (!tile) {
        tile = std::make_shared<Tile<Split>>();
    }
    return tile;
}

template <typename Split, typename Make>
std::shared_ptr<Split> gates_cache::built(Tile<Split>& tile, const Make& make) {
    std::lock_guard building(tile.building);
    if (!tile.split) {
        tile.split = make();
        if (tile.split) {
            ++tiles_made_;
        }
    }
    return tile.split;
}

std::shared_ptr<OverscanSplit> gates_cache::get_gate_layer(
    const void* command_queue, const std::shared_ptr<const OverscanBundleDefinition>& definition,
    const states::OverscanSettings& settings, const TextureDesc& target) {
    if (!definition) {
        return nullptr;
    }
    try {
        const OverscanLayerDefinition& shape = definition->find_shape(settings.gate_shape_id);
        const std::size_t count = image_count(shape);
        if (count == 0) {
            return nullptr;
        }
        const GateSetKey key{command_queue,
                             definition.get(),
                             settings.gate_shape_id,
                             settings.scale,
                             settings.gate_defocus.value > 0.0f ? settings.gate_defocus : states::RangedValue{},
                             settings.flip,
                             target.width,
                             target.height};
        int32_t index = 0;
        std::shared_ptr<Tile<OverscanSplit>> tile;
        {
            std::lock_guard lock(mutex_);
            index = choose(gate_choice(definition->id, settings), -1, count, true);
            tile = tile_of(gate_sets_, key, definition, index);
        }
        const std::vector<uint8_t>* png = image_of(shape, index);
        if (!png) {
            return nullptr;
        }
        return built(*tile, [&] { return make_gate_tiles(command_queue, *definition, shape, settings, target, *png); });
    } catch (const std::runtime_error& error) {
        log("GateCache exception: %s", error.what());
        return nullptr;
    }
}

std::shared_ptr<PerfSplit> gates_cache::get_perforation_layer(
    const void* command_queue, const std::shared_ptr<const OverscanBundleDefinition>& definition,
    const states::OverscanSettings& settings, const TextureDesc& target) {
    if (!definition) {
        return nullptr;
    }
    const int32_t variant = perforation_variant(settings);
    const OverscanLayerDefinition& layer = definition->perforations[std::size_t(variant)];
    const std::size_t count = image_count(layer);
    if (count == 0) {
        return nullptr;
    }
    const PerforationSetKey key{command_queue, definition.get(), variant, target.width, target.height};
    int32_t index = 0;
    std::shared_ptr<Tile<PerfSplit>> tile;
    {
        std::lock_guard lock(mutex_);
        // Perforations that are drawn move on from the last strip; with
        // them off (mode 2) a repeat does not matter.
        const bool drawn = settings.perforation_mode == 0 || settings.perforation_mode == 1;
        index = choose(perforation_choice(definition->id, settings), 0, count, drawn);
        tile = tile_of(perforation_sets_, key, definition, index);
    }
    const std::vector<uint8_t>* png = image_of(layer, index);
    if (!png) {
        return nullptr;
    }
    return built(*tile, [&] { return make_perforation_tiles(command_queue, *definition, settings, target, *png); });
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

std::shared_ptr<OverscanSplit> gates_cache::make_gate_tiles(
    const void* command_queue, const OverscanBundleDefinition& definition, const OverscanLayerDefinition& shape,
    const states::OverscanSettings& settings, const TextureDesc& target, const std::vector<uint8_t>& png) {
    std::shared_ptr<TextureHolder> texture = fit_tile(command_queue, definition, settings, target, png, false);
    if (!texture) {
        return nullptr;
    }
    if (settings.flip) {
        texture = TextureHolder::Flip(texture, FlipMode::horizontal);
    }
    if (settings.gate_defocus.value > 0.0f) {
        defocus(texture, settings.gate_defocus, shape.state.reference_width);
    }
    return split_gate(texture);
}

std::shared_ptr<PerfSplit> gates_cache::make_perforation_tiles(const void* command_queue,
                                                               const OverscanBundleDefinition& definition,
                                                               const states::OverscanSettings& settings,
                                                               const TextureDesc& target,
                                                               const std::vector<uint8_t>& png) {
    const std::shared_ptr<TextureHolder> texture = fit_tile(command_queue, definition, settings, target, png, true);
    if (!texture) {
        return nullptr;
    }
    FastBlur(texture->get_command_queue(), texture, texture, FastBlur::Mode::gaussian, false, perforation_blur_radius)
        .process();
    return std::make_shared<PerfSplit>(PerfSplit{texture});
}

}  // namespace velotone::impl
