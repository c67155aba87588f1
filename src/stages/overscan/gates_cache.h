#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "gpu/texture_desc.h"
#include "stages/overscan/gate_definition.h"
#include "states/overscan.h"

namespace velotone {

class TextureHolder;

// A gate scan fitted to a frame, cut into its four sides: the left and right
// quarters over the full height (they carry the corners) and the top and
// bottom quarters of the middle half of the columns.
struct OverscanSplit {
    TextureDesc desc;  // the fitted scan's description
    std::shared_ptr<TextureHolder> left;
    std::shared_ptr<TextureHolder> right;
    std::shared_ptr<TextureHolder> top;
    std::shared_ptr<TextureHolder> bottom;
};

// A perforation strip fitted to a gate side.
struct PerfSplit {
    std::shared_ptr<TextureHolder> texture;
};

namespace impl {

// The process-wide store of the textures made from the embedded gate and
// perforation scans: each scan is decoded, fitted to the frame, mirrored and
// defocused as the settings say, cut, and kept. It also picks which of a
// layer's image variants each frame shows, so that a moving gate's edge and
// its perforations change from frame to frame while a static gate keeps
// one of each.
//
// Textures are kept in tile sets, one for each combination of what shapes
// them: gate sets by command queue, gate format, gate shape, scale, defocus,
// mirroring and frame size (the turned frame for vertical film); perforation
// sets by command queue, gate format, perforation variant and strip size.
// Settings that only place or light the gate (lens zoom, offsets, exposure,
// the static switch) reach no texture. The few sets used last are kept, so
// that instances with other settings do not evict each other. The variant
// choice follows the gate format and its shape (or perforation variant),
// so it survives changes that make other textures of the same shape.
//
// Every request is one call with its own settings. The cache's mutex guards
// the sets and the choices only; a texture is made outside it, under a lock
// of its own key, so that one request makes it while others for the same
// key wait and requests for other keys go on.
class gates_cache {
public:
    // The one cache of the process, made on first use.
    static const std::shared_ptr<gates_cache>& instance();

    // Tile sets of each kind kept: enough for a few instances with their
    // own settings.
    static constexpr std::size_t tile_sets_kept = 4;

    gates_cache();

    // The gate split of the frame's gate variant for frames of `target` on
    // `command_queue`; null when there is none (no definition, an unknown
    // gate shape, a scan that does not decode).
    std::shared_ptr<OverscanSplit> get_gate_layer(const void* command_queue,
                                                  const std::shared_ptr<const OverscanBundleDefinition>& definition,
                                                  const states::OverscanSettings& settings, const TextureDesc& target);
    // The perforation variant of the settings' perforation mode fitted to
    // `target` (a side of the gate split); mode 0 takes the definition's
    // first perforation variant, every other mode the second.
    std::shared_ptr<PerfSplit> get_perforation_layer(const void* command_queue,
                                                     const std::shared_ptr<const OverscanBundleDefinition>& definition,
                                                     const states::OverscanSettings& settings,
                                                     const TextureDesc& target);
    // Drops every texture and restarts every variant choice.
    void reset();

    // The gate variant chosen last for the format and the settings' shape
    // (static or moving), -1 before the first choice; the perforation
    // variant of the format and the settings' mode, 0 before the first.
    int32_t gate_index(const std::string& definition_id, const states::OverscanSettings& settings) const;
    int32_t perforation_index(const std::string& definition_id, const states::OverscanSettings& settings) const;
    // Textures made so far (decoded and fitted scans), and tile sets held.
    std::size_t tiles_made() const { return tiles_made_; }
    std::size_t tile_sets() const;

private:
    // A texture of one key: made once, by whichever request comes first,
    // under its own lock; a failure leaves it empty for the next to try.
    template <typename Split>
    struct Tile {
        std::mutex building;
        std::shared_ptr<Split> split;  // read and written under `building`
    };
    // What shapes a set's textures, compared whole.
    struct GateSetKey {
        const void* command_queue = nullptr;
        const OverscanBundleDefinition* definition = nullptr;
        std::string shape_id;
        states::RangedValue scale;
        states::RangedValue defocus;  // value 0 when not above 0
        bool flip = false;
        std::size_t width = 0, height = 0;

        bool operator==(const GateSetKey& other) const;
    };
    struct PerforationSetKey {
        const void* command_queue = nullptr;
        const OverscanBundleDefinition* definition = nullptr;
        int32_t variant = 0;
        std::size_t width = 0, height = 0;

        bool operator==(const PerforationSetKey& other) const = default;
    };
    // One set: its tiles by image variant, and the definition it holds
    // alive while it is kept.
    template <typename Key, typename Split>
    struct TileSet {
        Key key;
        std::shared_ptr<const OverscanBundleDefinition> definition;
        std::unordered_map<int32_t, std::shared_ptr<Tile<Split>>> tiles;
    };
    // The sets of one kind, the one used last first.
    template <typename Key, typename Split>
    using TileSets = std::list<TileSet<Key, Split>>;
    // The variant shown last of one layer (a gate shape or a perforation
    // variant) of one format.
    struct Choice {
        int32_t index = -1;
        bool made = false;  // a choice was made since the last reset
    };
    // Format id and layer; static and moving gates choose apart, so that a
    // moving gate of another instance does not move a static one.
    struct ChoiceKey {
        std::string definition_id;
        std::string layer;  // the gate shape id, or the perforation variant
        bool perforation = false;
        bool moving = false;

        auto operator<=>(const ChoiceKey& other) const = default;
    };

    // The tile of `index` in the set of `key`, made (with the set) when
    // missing; the set becomes the one used last and the oldest beyond
    // tile_sets_kept goes. Under the mutex.
    template <typename Key, typename Split>
    std::shared_ptr<Tile<Split>> tile_of(TileSets<Key, Split>& sets, const Key& key,
                                         const std::shared_ptr<const OverscanBundleDefinition>& definition,
                                         int32_t index);
    // The split of `tile`, made by `make` when it has none yet.
    template <typename Split, typename Make>
    std::shared_ptr<Split> built(Tile<Split>& tile, const Make& make);
    // The frame's variant of a layer of `count` images: while the gate
    // moves a new draw, moved on by one when `avoid_repeat` and it equals
    // the last; while it is static the first one chosen. `first` is the
    // last index of a fresh choice. Under the mutex.
    int32_t choose(const ChoiceKey& key, int32_t first, std::size_t count, bool avoid_repeat);
    static ChoiceKey gate_choice(const std::string& definition_id, const states::OverscanSettings& settings);
    static ChoiceKey perforation_choice(const std::string& definition_id, const states::OverscanSettings& settings);
    // The perforation variant of a mode: 0 for mode 0, 1 for every other.
    static int32_t perforation_variant(const states::OverscanSettings& settings);

    static std::shared_ptr<OverscanSplit> make_gate_tiles(const void* command_queue,
                                                          const OverscanBundleDefinition& definition,
                                                          const OverscanLayerDefinition& shape,
                                                          const states::OverscanSettings& settings,
                                                          const TextureDesc& target, const std::vector<uint8_t>& png);
    static std::shared_ptr<PerfSplit> make_perforation_tiles(const void* command_queue,
                                                             const OverscanBundleDefinition& definition,
                                                             const states::OverscanSettings& settings,
                                                             const TextureDesc& target,
                                                             const std::vector<uint8_t>& png);
    // Decodes a scan and fits it to `target`; null (logged) when it does not decode.
    static std::shared_ptr<TextureHolder> fit_tile(const void* command_queue,
                                                   const OverscanBundleDefinition& definition,
                                                   const states::OverscanSettings& settings, const TextureDesc& target,
                                                   const std::vector<uint8_t>& png, bool perforation);

    mutable std::mutex mutex_;
    // The variant choice's engine, seeded once from the system random
    // device; drawn from under the mutex.
    std::mt19937_64 engine_;
    TileSets<GateSetKey, OverscanSplit> gate_sets_;
    TileSets<PerforationSetKey, PerfSplit> perforation_sets_;
    std::map<ChoiceKey, Choice> choices_;
    std::atomic<std::size_t> tiles_made_{0};
};

}  // namespace impl
}  // namespace velotone
