/*
 * Applies a colour space's transform to a texture on the GPU, using a curve, matrices and an
 * optional 3D table. StreamTransform picks the table for its direction, obtains it through
 * StreamLutCache, and binds it in setup with the parameters and the flags that tell the kernel
 * which parts are in use. The cache shares uploaded tables between transforms and guards its map
 * with one mutex. convert takes the same route for a plain list of colours by packing them into a
 * one-row texture.
 */
#include "clut/stream_transform.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <stdexcept>

#include "clut/clut_input.h"
#include "clut/stream_transform_arguments.h"
#include "gpu/kernels/stream_space_binder.h"
#include "gpu/texture_holder.h"

namespace velotone {

namespace {

// The table of a space without one for the direction: one zero entry.
const StreamSpace::TableDescriptor& empty_table() {
    static const StreamSpace::TableDescriptor table{};
    return table;
}

}  // namespace

// The size fills the upper 32 bits and the channel count the lower: 65 and 4 give (65 << 32) | 4.
// The cast to uint32_t prevents sign extension of the channel count from overwriting the size
// bits.
std::size_t StreamLutCache::KeyHash::operator()(const Key& key) const {
    std::size_t h = std::hash<const void*>{}(key.command_queue);
    const auto combine = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    combine(std::hash<const void*>{}(key.data));
    combine(std::hash<int64_t>{}((int64_t(key.size) << 32) | uint32_t(key.channels)));
    return h;
}

StreamLutCache::StreamLutCache() { entries_.max_load_factor(1.0f); }

StreamLutCache& StreamLutCache::instance() {
    static StreamLutCache cache;
    return cache;
}

std::shared_ptr<CLutCubeInput> StreamLutCache::find_or_load(const void* command_queue,
                                                            const StreamSpace::TableDescriptor& table) {
    // Only whole RGBA tables can be uploaded: size^3 entries of 4 floats.
    if (!table.data || table.size < 1 || table.channels != 4) return nullptr;
    // The key holds the data's address, not its contents. Floats changed in place, or another
    // table of the same size placed at that address, would still find the old entry, so table data
    // must stay constant while it is cached. The queue is part of the key, so each queue gets its
    // own upload.
    const Key key{command_queue, table.data, table.size, table.channels};
    // The lock is held through the upload, so two threads asking for the same table cause one
    // load; requests for other tables wait meanwhile.
    std::lock_guard lock(mutex_);
    if (const auto found = entries_.find(key); found != entries_.end()) return found->second;
    auto cube = std::make_shared<CLutCubeInput>(command_queue);
    // A returned Error converts to true on failure. Nothing is cached then, so a later call tries
    // the load again.
    if (cube->load_from_data(static_cast<const void*>(table.data), std::size_t(table.size))) return nullptr;
    entries_.emplace(key, cube);
    return cube;
}

// This drops only the cache's own references; a table still held by a caller lives on until that
// caller releases it.
void StreamLutCache::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

std::size_t StreamLutCache::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

// The cache contains a mutex and cannot be copied, so the object refers to the one passed in,
// which must outlive it.
StreamTransform::StreamTransform(const void* command_queue, const std::shared_ptr<TextureHolder>& source,
                                 const std::shared_ptr<TextureHolder>& destination, const StreamSpace& space,
                                 int32_t direction, float amount, bool wait_until_completed,
                                 const std::string& library_path, StreamLutCache& tables)
    : Kernel(command_queue, args::stream_transform::kernel, source, destination, wait_until_completed, library_path),
      tables_(tables),
      space_(space),
      direction_(direction),
      amount_(amount) {}

StreamTransform::~StreamTransform() = default;

// The result points into `space`, so it is valid only as long as that object. A disabled
// descriptor or a direction other than 0 and 1 gives null.
const StreamSpace::TableDescriptor* StreamTransform::table_for(const StreamSpace& space, int32_t direction) {
    const StreamSpace::TransformTable& lut = space.transform_lut;
    if (direction == 0 && lut.forward.enabled) return &lut.forward;
    if (direction == 1 && lut.inverse.enabled) return &lut.inverse;
    return nullptr;
}

std::shared_ptr<CLutCubeInput> StreamTransform::get_cached_lut(const void* command_queue, const StreamSpace& space,
                                                               int32_t direction, StreamLutCache& tables) {
    const StreamSpace::TableDescriptor* table = table_for(space, direction);
    return tables.find_or_load(command_queue, table ? *table : empty_table());
}

// True when neither the function nor the table would change a colour. Both need direction 0 or 1,
// so direction 2 gives true for any space. A set curve flag with a zero exponent does not count by
// itself, but a set params_b flag still makes the function apply.
bool StreamTransform::is_identity(const StreamSpace& space, int32_t direction) {
    const StreamSpace::TransformFunction& function = space.transform_func;
    const bool into_or_back = direction == 0 || direction == 1;
    // The curve needs its exponent and both gains (parameters 0, 2 and 4).
    const auto& curve = function.params_a;
    const bool applies_curve =
        curve.flag && curve.values[0] != 0.0f && curve.values[2] != 0.0f && curve.values[4] != 0.0f;
    const bool applies_function = !function.is_identity && into_or_back && (applies_curve || function.params_b.flag);
    const bool applies_table = !space.transform_lut.is_identity && table_for(space, direction) != nullptr;
    return !applies_function && !applies_table;
}

std::vector<float> StreamTransform::convert(const std::vector<float>& rgb) {
    // Integer division drops an incomplete last colour: 7 floats give 2 colours, a 2 x 1 texture
    // and 6 floats back.
    const std::size_t count = rgb.size() / 3;
    if (count == 0) return {};
    // Filling with 1 sets the fourth channel in advance, since the loop copies only three floats
    // into each pixel.
    std::vector<float> pixels(4 * count, 1.0f);
    for (std::size_t i = 0; i < count; ++i) std::copy_n(&rgb[3 * i], 3, &pixels[4 * i]);
    TextureDesc desc;
    desc.width = count;
    desc.height = 1;
    const std::shared_ptr<TextureHolder> destination = desc.make(get_command_queue());
    process(desc.make(get_command_queue(), pixels.data()), destination);
    if (const Error error = destination->get_contents(pixels)) throw std::runtime_error(error.message());
    std::vector<float> converted(3 * count);
    for (std::size_t i = 0; i < count; ++i) std::copy_n(&pixels[4 * i], 3, &converted[3 * i]);
    return converted;
}

void StreamTransform::setup(CommandEncoder& encoder) {
    const StreamSpace::TransformFunction& function = space_.transform_func;
    const std::shared_ptr<CLutCubeInput> lut = get_cached_lut(get_command_queue(), space_, direction_, tables_);
    const bool has_texture = lut && lut->get_texture();
    // A bound texture alone is not enough: the space must also have an enabled table for this
    // direction and not mark its table as identity. Otherwise the kernel is told to ignore the
    // table slot.
    const bool table_in_use =
        has_texture && !space_.transform_lut.is_identity && table_for(space_, direction_) != nullptr;
    namespace st = args::stream_transform;
    if (has_texture) encoder.set(lut->get_texture(), st::table);
    // std::bit_cast compiles only if the packed value and the kernel struct have the same size, so
    // a size change on one side alone stops the build.
    encoder.set(std::bit_cast<st::TransferParams>(pack_params(function.params_a)), st::params_a);
    encoder.set(std::bit_cast<st::MatrixParams>(pack_params(function.params_b)), st::params_b);
    encoder.set(function.matrix_a, st::matrix_a);
    encoder.set(function.matrix_b, st::matrix_b);
    encoder.set(direction_, st::direction);
    encoder.set(table_in_use ? 1u : 0u, st::table_in_use);
    encoder.set(function.is_identity ? 0u : 1u, st::function_in_use);
    encoder.set(space_.id == "aces_cct_ap1" ? 1u : 0u, st::is_aces_cct);
    encoder.set(amount_, st::amount);
}

}  // namespace velotone
