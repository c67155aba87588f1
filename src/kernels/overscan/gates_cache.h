#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <unordered_map>

#include "gpu/texture_desc.h"
#include "kernels/overscan/gate_definition.h"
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
// perforation scans, for one gate format and one Overscan setting at a time:
// each scan is decoded, fitted to the frame, mirrored and defocused as the
// setting says, cut, and kept until the format or the setting changes. It
// also picks which of a layer's image variants each frame shows, so that a
// moving gate's edge and the perforations change from frame to frame.
//
// Every operation takes the recursive mutex for itself, and decoding and
// GPU work run without it. A caller whose frame needs one consistent
// sequence (set_definition, set_state, the layer requests) holds mutex()
// across it, so that instances with other settings cannot interleave.
class gates_cache {
public:
    // The one cache of the process, made on first use.
    static const std::shared_ptr<gates_cache>& instance();

    gates_cache();

    // Reloads unless a definition with the same id is set already; an empty
    // pointer is a change like any other, after which the cache yields nothing.
    void set_definition(const std::shared_ptr<const OverscanBundleDefinition>& definition);
    // Reloads when `state` differs from the kept setting under the record's
    // tolerant equality.
    void set_state(const states::Overscan& state);
    // Drops every texture and restarts the variant choice.
    void reset();

    // The gate split of the next gate variant for frames of `target` on
    // `command_queue`; null when there is none (no definition, an unknown
    // gate shape, a scan that does not decode).
    std::shared_ptr<OverscanSplit> get_gate_layer(const void* command_queue, const TextureDesc& target,
                                                  bool perforation);
    // The next perforation variant fitted to `target` (a side of the split).
    std::shared_ptr<PerfSplit> get_perforation_layer(const void* command_queue, const TextureDesc& target,
                                                     bool perforation);

    std::recursive_mutex& mutex() const { return mutex_; }
    // The variants chosen last: gate -1 before the first choice, perforation 0.
    int32_t gate_index() const;
    int32_t perforation_index() const;

private:
    // Everything that tells two tiles apart, compared whole.
    struct TileKey {
        const void* command_queue = nullptr;
        bool perforation = false;  // the request's flag
        int32_t layer = 0;         // gate shape position, or perforation variant
        int32_t index = 0;         // image variant
        std::size_t width = 0;     // the request's target
        std::size_t height = 0;
        std::string id;            // the gate format
        std::size_t length = 0;    // bytes of the scan's PNG

        bool operator==(const TileKey& other) const = default;
    };
    struct TileKeyHash {
        std::size_t operator()(const TileKey& key) const;
    };

    template <typename Split>
    using TileMap = std::unordered_map<TileKey, std::shared_ptr<Split>, TileKeyHash>;
    // What a make step reads of the cache, taken at once under the mutex.
    struct Snapshot {
        std::shared_ptr<const OverscanBundleDefinition> definition;
        states::OverscanSettings settings;
        uint64_t generation = 0;
    };

    void reload();
    Snapshot snapshot() const;
    // The split stored under `key`, or null; under the mutex.
    template <typename Split>
    std::shared_ptr<Split> find_tile(const TileMap<Split>& tiles, const TileKey& key) const;
    // Stores `split` under `key` unless a reload came since `generation`
    // (it was made for a setting that is gone); returns the split to use.
    template <typename Split>
    std::shared_ptr<Split> store_tile(TileMap<Split>& tiles, const TileKey& key, const std::shared_ptr<Split>& split,
                                      uint64_t generation);
    std::shared_ptr<OverscanSplit> make_gate_tiles(const void* command_queue, const TextureDesc& target,
                                                   bool perforation, int32_t index);
    std::shared_ptr<PerfSplit> make_perforation_tiles(const void* command_queue, const TextureDesc& target,
                                                      bool perforation, int32_t index);
    // The perforation variant that serves the current perforation mode.
    const OverscanLayerDefinition& perforation_layer() const;
    // Decodes a scan and fits it to `target`; null (logged) when it does not decode.
    static std::shared_ptr<TextureHolder> fit_tile(const void* command_queue, const OverscanBundleDefinition& definition,
                                                   const states::OverscanSettings& settings, const TextureDesc& target,
                                                   const std::vector<uint8_t>& png, bool perforation);

    std::shared_ptr<const OverscanBundleDefinition> definition_;
    states::Overscan state_;
    TileMap<OverscanSplit> gate_tiles_;
    TileMap<PerfSplit> perforation_tiles_;
    mutable std::recursive_mutex mutex_;
    std::shared_ptr<std::uniform_int_distribution<int>> gate_variants_;
    std::shared_ptr<std::uniform_int_distribution<int>> perforation_variants_;
    int32_t gate_index_ = -1;
    int32_t perforation_index_ = 0;
    // Counts reloads, so that a split made across one is not stored.
    uint64_t generation_ = 0;
};

}  // namespace impl
}  // namespace velotone
