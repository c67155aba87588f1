/*
 * Records compute and copy commands as closures and runs them on the CPU when their command buffer
 * is committed. An encoder copies its bindings into each closure, so rebinding afterwards does not
 * change a recorded dispatch, while the contents of textures and buffers are read only at commit.
 * There a dispatch passes its binding checks, takes over owed zero fills, snapshots aliased
 * sources and then runs its kernel over bands of rows. An error ends the commit and skips the
 * commands after it.
 */
#include "gpu/cpu/commands.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>

#include "gpu/cpu/device.h"
#include "gpu/cpu/parallel.h"

namespace velotone::cpu {

namespace {

bool valid_index(int index) { return index >= 0 && index < abi::max_bindings; }

// One recorded dispatch: the pipeline, the bindings as they stood, the grid.
struct Dispatch {
    std::shared_ptr<ComputePipelineState> pipeline;
    std::array<std::shared_ptr<Texture>, abi::max_bindings> textures;
    std::array<ComputeCommandEncoder::BufferBinding, abi::max_bindings> buffers;
    abi::Grid grid;
};

bool writes(abi::Access access) { return access == abi::Access::write || access == abi::Access::read_write; }

// When a texture that the kernel reads is also bound where it writes, the
// read binding gets a copy taken now, unless the kernel reads only the
// pixel it writes.
bool snapshot_aliased_reads(const Dispatch& d, abi::Arguments& arguments,
                            std::vector<std::shared_ptr<Storage>>& snapshots, std::string& error) {
    if (d.pipeline->entry().flags & abi::reads_own_pixel_only) return true;
    const auto& reflected = d.pipeline->arguments();
    for (const ArgumentReflection& read : reflected) {
        if (read.kind != abi::ArgumentKind::texture || read.access != abi::Access::read) continue;
        if (!valid_index(int(read.index)) || !d.textures[read.index]) continue;
        const Texture& source = *d.textures[read.index];
        // Aliasing is judged by storage, not by texture object, so two textures over the same
        // memory count as well.
        const bool aliased = std::any_of(reflected.begin(), reflected.end(), [&](const ArgumentReflection& other) {
            return other.kind == abi::ArgumentKind::texture && writes(other.access) && valid_index(int(other.index)) &&
                   d.textures[other.index] && d.textures[other.index]->storage() == source.storage();
        });
        if (!aliased) continue;
        auto copy = Storage::allocate(source.length(), false);
        if (!copy) {
            error = "Out of memory for the snapshot of an in-place texture";
            return false;
        }
        // The copy is complete before any band starts, so no band can see pixels that another has
        // already written.
        parallel_copy(copy->data(), source.bytes(), source.length());
        // Only the pointer changes: the copy is as long as the source and laid out alike, so the
        // pitches in the view still hold.
        arguments.textures[read.index].data = copy->data();
        // The caller owns this list and keeps it until the kernel has returned; without it the
        // copy would be freed here.
        snapshots.push_back(std::move(copy));
    }
    return true;
}

// A destination whose owed zero fill each band pays for its own rows.
struct BandZeroFill {
    std::byte* data;
    std::size_t row_pitch;
    std::size_t slice_pitch;
    uint32_t height;
    uint32_t depth;
    uint32_t grid_height;

    void rows(std::size_t begin, std::size_t end) const {
        for (std::size_t r = begin; r < end; ++r) {
            // Rows are numbered through all layers of the grid, not of the texture: with
            // grid_height 4, row 9 is y = 1 of layer z = 2. Rows that the texture lacks are
            // skipped.
            const std::size_t y = r % grid_height, z = r / grid_height;
            if (y < height && z < depth) std::memset(data + z * slice_pitch + y * row_pitch, 0, row_pitch);
        }
    }
};

// Takes over the owed zero fill of the textures the kernel writes, when it
// writes no rows but its band's, the grid holds every row of the texture
// and the texture is bound once (textures own their memory), or is also
// the source of a kernel that reads only the pixel it writes (its band then
// reads the zeros of its own rows only). A kernel that writes the whole of
// its rows and does not read them leaves nothing to fill.
std::vector<BandZeroFill> band_zero_fills(const Dispatch& d) {
    std::vector<BandZeroFill> fills;
    const abi::KernelEntry& entry = d.pipeline->entry();
    // Comparing with the mask demands all of its bits, where a plain & would accept one of
    // several.
    if ((entry.flags & abi::writes_own_rows_only) != abi::writes_own_rows_only || (entry.flags & abi::whole_grid))
        return fills;
    const bool whole_rows = (entry.flags & abi::writes_whole_rows) == abi::writes_whole_rows;
    for (const ArgumentReflection& argument : d.pipeline->arguments()) {
        if (argument.kind != abi::ArgumentKind::texture || argument.access != abi::Access::write) continue;
        if (!valid_index(int(argument.index)) || !d.textures[argument.index]) continue;
        const Texture& texture = *d.textures[argument.index];
        // A texture taller or deeper than the grid has rows that belong to no band, which would
        // never be cleared, so it keeps its owed fill.
        if (texture.width() > d.grid.width || texture.height() > d.grid.height || texture.depth() > d.grid.depth)
            continue;
        const Storage* storage = texture.storage().get();
        const auto bound = std::count_if(d.textures.begin(), d.textures.end(),
                                         [&](const auto& other) { return other && other->storage().get() == storage; });
        const auto bound_itself = std::count_if(d.textures.begin(), d.textures.end(),
                                                [&](const auto& other) { return other.get() == &texture; });
        // The counts agree when all bindings of the storage are this same texture object. One
        // texture bound at 0 and 1 gives 2 and 2 and may pass; two textures over one storage give
        // 2 and 1 and do not.
        const bool own_pixels_read = bound == bound_itself && (entry.flags & abi::reads_own_pixel_only);
        // take_zero_fill comes last because it hands the fill over: the || skips it for a texture
        // refused by the first test, whose fill must stay owed.
        if ((bound != 1 && !own_pixels_read) || !storage->take_zero_fill()) continue;
        // With a second binding the kernel also reads the texture, so the zeros are needed even if
        // it overwrites whole rows.
        if (whole_rows && bound == 1) continue;
        const abi::TextureView view = texture.view();
        fills.push_back({static_cast<std::byte*>(view.data), view.row_pitch, view.slice_pitch, view.height, view.depth,
                         d.grid.height});
    }
    return fills;
}

const char* kind_name(abi::ArgumentKind kind) { return kind == abi::ArgumentKind::texture ? "texture" : "buffer"; }

bool bound(const Dispatch& d, const ArgumentReflection& argument) {
    if (!valid_index(int(argument.index))) return false;
    if (argument.kind == abi::ArgumentKind::texture) return bool(d.textures[argument.index]);
    const auto& binding = d.buffers[argument.index];
    // Bytes of length zero count as bound, since set_bytes makes a vector for them too.
    return binding.bytes || binding.buffer;
}

// Every required argument of the kernel's list is bound; otherwise the
// error names the kernel and the first argument left unbound.
bool required_arguments_bound(const Dispatch& d, std::string& error) {
    for (const ArgumentReflection& argument : d.pipeline->arguments()) {
        // A required argument whose declared index is out of range counts as unbound and is
        // reported here as well.
        if (argument.presence == abi::Presence::optional || bound(d, argument)) continue;
        error = std::string(d.pipeline->name()) + " reads argument \"" + argument.name + "\" (" +
                kind_name(argument.kind) + " " + std::to_string(argument.index) + "), which is not bound";
        return false;
    }
    return true;
}

// The bytes a buffer binding hands its kernel: the bound bytes, or the
// buffer from its offset on; nothing when unbound.
abi::BufferView view_of(const ComputeCommandEncoder::BufferBinding& binding) {
    if (binding.bytes) return {binding.bytes->data(), binding.bytes->size()};
    if (!binding.buffer) return {};
    // Clamping keeps the subtraction below from wrapping: offset 300 into a 256-byte buffer gives
    // an empty view at its end.
    const std::size_t offset = std::min(binding.offset, binding.buffer->length());
    return {binding.buffer->bytes() + offset, binding.buffer->length() - offset};
}

// Every value argument that is bound holds exactly the bytes its kernel
// declares; otherwise the error names the kernel, the argument and both
// sizes (a kernel would read a value of another size than was bound).
bool bound_sizes_declared(const Dispatch& d, std::string& error) {
    for (const ArgumentReflection& argument : d.pipeline->arguments()) {
        // A declared size of 0 turns the check off, and an unbound optional argument has nothing
        // to compare.
        if (argument.size == 0 || argument.kind != abi::ArgumentKind::buffer || !bound(d, argument)) continue;
        const std::size_t length = view_of(d.buffers[argument.index]).length;
        // For a buffer, all that follows the offset counts: a 16-byte value passes at offset 48 of
        // a 64-byte buffer and fails at 32, where 32 bytes remain.
        if (length == argument.size) continue;
        error = std::string(d.pipeline->name()) + " reads argument \"" + argument.name + "\" (buffer " +
                std::to_string(argument.index) + ") as " + std::to_string(argument.size) + " bytes, but " +
                std::to_string(length) + " are bound";
        return false;
    }
    return true;
}

// The kernel read no index that its argument list does not declare (such a
// read found nothing bound: the kernel is handed its declared bindings
// only); otherwise the error names the kernel and the lowest such index.
bool read_declared_arguments_only(const Dispatch& d, const abi::Arguments& arguments, std::string& error) {
    for (const abi::ArgumentKind kind : {abi::ArgumentKind::texture, abi::ArgumentKind::buffer}) {
        const uint32_t reads =
            kind == abi::ArgumentKind::texture ? arguments.unbound_texture_reads : arguments.unbound_buffer_reads;
        // Bit i stands for index i: reads 0b1010 against declared 0b0010 leave 0b1000, so index 3
        // is reported.
        const uint32_t undeclared = reads & ~d.pipeline->declared(kind);
        if (!undeclared) continue;
        const int index = std::countr_zero(undeclared);
        error = std::string(d.pipeline->name()) + " reads " + kind_name(kind) + " " +
                (index < abi::max_bindings ? std::to_string(index) : std::string("index out of range")) +
                ", which its argument list does not declare";
        return false;
    }
    return true;
}

void run_dispatch(const Dispatch& d, std::string& error) {
    // Both checks come before the fills are taken over, so a refused dispatch leaves the textures'
    // owed fills as they were.
    if (!required_arguments_bound(d, error) || !bound_sizes_declared(d, error)) return;
    const std::vector<BandZeroFill> fills = band_zero_fills(d);
    abi::Arguments arguments{};
    const uint32_t textures = d.pipeline->declared(abi::ArgumentKind::texture);
    const uint32_t buffers = d.pipeline->declared(abi::ArgumentKind::buffer);
    for (int i = 0; i < abi::max_bindings; ++i) {
        // Undeclared bindings stay empty in the arguments even when the encoder has them bound,
        // which lets a kernel's read of one be detected after the run.
        if (d.textures[i] && (textures >> i & 1u)) arguments.textures[i] = d.textures[i]->view();
        if (!(buffers >> i & 1u)) continue;
        arguments.buffers[i] = view_of(d.buffers[i]);
    }
    arguments.grid = d.grid;
    std::vector<std::shared_ptr<Storage>> snapshots;
    const std::size_t rows = std::size_t(d.grid.height) * d.grid.depth;
    if (!snapshot_aliased_reads(d, arguments, snapshots, error)) {
        // These fills are no longer owed by their textures and no band will run, so they are paid
        // here over all rows.
        for (const BandZeroFill& fill : fills) fill.rows(0, rows);
        return;
    }

    // No fill is lost here: one is taken only for a texture that fits the grid, and a texture
    // within an empty grid has no pixels.
    if (d.grid.width == 0 || rows == 0) return;
    const abi::KernelEntry& entry = d.pipeline->entry();
    // A whole_grid kernel gets its rows in a single call on this thread. It has no fills to run,
    // as band_zero_fills returns none for it.
    if (entry.flags & abi::whole_grid || rows > UINT32_MAX) {
        for (const BandZeroFill& fill : fills) fill.rows(0, rows);
        entry.rows(arguments, 0, uint32_t(std::min<std::size_t>(rows, UINT32_MAX)));
        read_declared_arguments_only(d, arguments, error);
        return;
    }
    // hardware_concurrency may return 0 when the count is unknown; the minimum of 1 keeps the
    // division below valid.
    static const std::size_t workers = std::max(1u, std::thread::hardware_concurrency());
    // The grain is a sixteenth of a worker's even share: 1080 rows on 8 workers give 1080 / 128 =
    // 8, and 100 rows give 0, raised to 1.
    const std::size_t grain = std::max<std::size_t>(1, rows / (workers * 16));
    parallel_bands(rows, grain, [&](std::size_t begin, std::size_t end) {
        // Each band clears its rows right before the kernel runs on them. This relies on the
        // kernel writing no other band's rows, whose results a later clear would erase.
        for (const BandZeroFill& fill : fills) fill.rows(begin, end);
        entry.rows(arguments, uint32_t(begin), uint32_t(end));
    });
    read_declared_arguments_only(d, arguments, error);
}

// Bytes a strided region spans from its first byte.
std::size_t region_span(std::size_t bytes_per_row, std::size_t bytes_per_image, std::size_t row_bytes, Extent size) {
    // An empty extent spans nothing; without this return the subtractions below would go under
    // zero.
    if (!size.width || !size.height || !size.depth) return 0;
    // The last row counts only its pixels, not its padding: 3 rows of 16 bytes at pitch 64, in 2
    // images at pitch 256, span 256 + 128 + 16 = 400 bytes.
    return (size.depth - 1) * bytes_per_image + (size.height - 1) * bytes_per_row + row_bytes;
}

bool region_inside(const Texture& texture, Origin origin, Extent size) {
    return std::size_t(origin.x) + size.width <= texture.width() &&
           std::size_t(origin.y) + size.height <= texture.height() &&
           std::size_t(origin.z) + size.depth <= texture.depth();
}

}  // namespace

std::shared_ptr<CommandBuffer> CommandQueue::command_buffer() { return std::make_shared<CommandBuffer>(this); }

std::shared_ptr<ComputeCommandEncoder> CommandBuffer::compute_command_encoder() {
    return std::make_shared<ComputeCommandEncoder>(this);
}

std::shared_ptr<BlitCommandEncoder> CommandBuffer::blit_command_encoder() {
    return std::make_shared<BlitCommandEncoder>(this);
}

void CommandBuffer::commit() {
    // A command buffer runs once; committing it again changes nothing.
    if (status_ != Status::not_committed) return;
    // Commits on one queue take turns, and the commands run on the calling thread, so the results
    // are there when commit returns.
    std::lock_guard lock(queue_->submission_);
    std::string error;
    for (auto& command : commands_) {
        command(error);
        if (!error.empty()) break;
    }
    // Dropping the closures also drops their references to textures, buffers and pipelines,
    // including those of commands skipped after an error.
    commands_.clear();
    error_ = error;
    status_ = error.empty() ? Status::completed : Status::error;
}

void ComputeCommandEncoder::set_texture(Texture* texture, int index) {
    if (!valid_index(index)) return;
    // The shared reference keeps the texture alive until the commit, so the caller may let go of
    // it earlier. A null texture clears the binding.
    textures_[index] = texture ? texture->shared_from_this() : nullptr;
}

void ComputeCommandEncoder::set_buffer(Buffer* buffer, std::size_t offset, int index) {
    if (!valid_index(index)) return;
    // Replacing the whole binding also drops bytes set earlier at this index; view_of would
    // otherwise prefer them to the buffer.
    buffers_[index] = {buffer ? buffer->shared_from_this() : nullptr, offset, nullptr};
}

void ComputeCommandEncoder::set_bytes(const void* bytes, std::size_t length, int index) {
    if (!valid_index(index)) return;
    // The bytes are copied now, so the caller's memory may change or go away before the commit.
    auto copy = std::make_shared<std::vector<std::byte>>(length);
    if (length) std::memcpy(copy->data(), bytes, length);
    buffers_[index] = {nullptr, 0, std::move(copy)};
}

void ComputeCommandEncoder::dispatch_threadgroups(Extent groups, Extent threads_per_group) {
    if (!pipeline_) return;
    Dispatch d{pipeline_, textures_, buffers_, {}};
    // The grid counts threads, not groups: 4 x 7 x 1 groups of 32 x 16 x 1 threads make 128 x 112
    // x 1.
    d.grid = {groups.width * threads_per_group.width, groups.height * threads_per_group.height,
              groups.depth * threads_per_group.depth};
    CommandQueue* queue = buffer_->queue();
    // The closure holds the queue by plain pointer, so the queue must outlive the commit.
    buffer_->record([d = std::move(d), queue](std::string& error) {
        if (queue->device() && queue->device()->dispatch_fails()) {
            error = "The device failed the dispatch";
            return;
        }
        run_dispatch(d, error);
        // A dispatch that run_dispatch refused is still counted and observed; one failed by the
        // device above is neither.
        ++queue->dispatches_;
        if (queue->observer_) {
            DispatchRecord record{std::string(d.pipeline->name()), 0, 0};
            for (int i = 0; i < abi::max_bindings; ++i) {
                // The masks show what was bound, declared by the kernel or not: textures at 0 and
                // 3 give 0b1001.
                if (d.textures[i]) record.textures |= 1u << i;
                if (d.buffers[i].bytes || d.buffers[i].buffer) record.buffers |= 1u << i;
            }
            queue->observer_(record);
        }
    });
}

void BlitCommandEncoder::copy_buffer_to_texture(Buffer* source, std::size_t offset, std::size_t bytes_per_row,
                                                std::size_t bytes_per_image, Extent size, Texture* destination,
                                                Origin origin) {
    auto from = source ? source->shared_from_this() : nullptr;
    auto to = destination ? destination->shared_from_this() : nullptr;
    buffer_->record([=](std::string& error) {
        // A copy with a null source or destination does nothing and reports no error.
        if (!from || !to) return;
        const std::size_t row_bytes = std::size_t(size.width) * abi::bytes_per_pixel(to->format());
        // Both ends are checked at commit, before any byte moves, so a refused copy leaves the
        // texture unchanged.
        if (!region_inside(*to, origin, size) ||
            offset + region_span(bytes_per_row, bytes_per_image, row_bytes, size) > from->length()) {
            error = "Copy from a buffer into a texture leaves the buffer or the texture";
            return;
        }
        to->replace_region(origin, size, from->bytes() + offset, bytes_per_row, bytes_per_image);
    });
}

void BlitCommandEncoder::copy_texture_to_buffer(Texture* source, Origin origin, Extent size, Buffer* destination,
                                                std::size_t offset, std::size_t bytes_per_row,
                                                std::size_t bytes_per_image) {
    auto from = source ? source->shared_from_this() : nullptr;
    auto to = destination ? destination->shared_from_this() : nullptr;
    buffer_->record([=](std::string& error) {
        if (!from || !to) return;
        const std::size_t row_bytes = std::size_t(size.width) * abi::bytes_per_pixel(from->format());
        if (!region_inside(*from, origin, size) ||
            offset + region_span(bytes_per_row, bytes_per_image, row_bytes, size) > to->length()) {
            error = "Copy from a texture into a buffer leaves the texture or the buffer";
            return;
        }
        // Commands run in recorded order, so this copy sees what earlier dispatches of the same
        // command buffer wrote.
        from->get_bytes(to->bytes() + offset, bytes_per_row, bytes_per_image, origin, size);
    });
}

}  // namespace velotone::cpu
