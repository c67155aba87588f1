#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "gpu/kernel.h"
#include "states/stream_space.h"

namespace velotone {

class CLutCubeInput;

// The process-wide cache of colour-space tables on the GPU: one 3D cube
// input per command queue and table data, made on first use and kept for
// the life of the process (or until clear). Entries are keyed on exactly
// what they are built from: the queue, the table's data pointer, its size
// and channel count; table data must stay valid for as long as it is cached
// (compiled-in tables are).
class StreamLutCache {
public:
    static StreamLutCache& instance();

    // The cube input of the table on the queue, made on a miss; empty when
    // the table cannot be loaded (nothing is cached then). Runs under the
    // cache's lock, the upload of a miss included.
    std::shared_ptr<CLutCubeInput> find_or_load(const void* command_queue, const StreamSpace::TableDescriptor& table);
    void clear();
    std::size_t size() const;

private:
    struct Key {
        const void* command_queue;
        const float* data;
        int32_t size;
        int32_t channels;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    StreamLutCache();

    mutable std::mutex mutex_;
    std::unordered_map<Key, std::shared_ptr<CLutCubeInput>, KeyHash> entries_;
};

// Converts a picture from a colour space into the chain's working encoding
// (direction 1) or from the working encoding back into the space (direction
// 0) with "kernel_stream_transform_ext": the space's transfer curve (its
// inverse into the working encoding) and matrices, and its 3D table for
// that direction when it has one; other directions apply neither. For
// "aces_cct_ap1" the kernel applies the view curve its tables hold
// (clut/view_curve.h), also to codes and working values beyond the tables'
// 0..1: into the working encoding by its formula, out of it by the first
// table read with a cubic (within 7e-6), so that ACEScct codes come back as
// they went in. `amount` mixes the result with the source (1: the
// transform alone).
class StreamTransform : public Kernel {
public:
    StreamTransform(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                    const std::shared_ptr<TextureHolder>& destination, const StreamSpace& space, int32_t direction,
                    float amount, bool wait_until_completed = false, const std::string& library_path = "",
                    StreamLutCache& tables = StreamLutCache::instance());
    ~StreamTransform() override;

    void set_space(const StreamSpace& space) { space_ = space; }
    const StreamSpace& get_space() const { return space_; }
    void set_direction(int32_t direction) { direction_ = direction; }
    int32_t get_direction() const { return direction_; }
    void set_amount(float amount) { amount_ = amount; }
    float get_amount() const { return amount_; }

    // True when the kernel would leave every pixel as it is: neither the
    // transfer curve, nor a matrix, nor a table applies for this space and
    // direction (the mix with the source then changes nothing either).
    bool is_identity() const { return is_identity(space_, direction_); }
    // The same for any space and direction.
    static bool is_identity(const StreamSpace& space, int32_t direction);

    // Packed red, green and blue triples as this transform converts them:
    // run over a one-row picture and read back, waiting for the device.
    std::vector<float> convert(const std::vector<float>& rgb);

    // Binds arguments 2 to 11. The table is bound and marked in use only
    // when the space has one enabled for this direction and it loaded.
    void setup(CommandEncoder& encoder) override;

    // The table for the space and direction from `tables`: the forward
    // table for direction 0, the inverse for 1 when enabled, otherwise a
    // single zero entry. Empty when the table cannot be loaded.
    static std::shared_ptr<CLutCubeInput> get_cached_lut(const void* command_queue, const StreamSpace& space,
                                                         int32_t direction,
                                                         StreamLutCache& tables = StreamLutCache::instance());
    // The descriptor of the space's table for a direction, when it has one
    // enabled: forward for 0, inverse for 1; null otherwise.
    static const StreamSpace::TableDescriptor* table_for(const StreamSpace& space, int32_t direction);

private:
    StreamLutCache& tables_;
    StreamSpace space_;
    int32_t direction_;
    float amount_;
};

}  // namespace velotone
