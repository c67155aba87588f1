#pragma once

// The contract between the software device and the kernel library
// (default.metallib, a shared object built from kernels-lib/): the records
// a kernel is handed, the table entry it registers and the macro that
// registers it. It depends on the standard library alone. The helpers
// kernel authors share (argument readers, pixels and rows, half floats,
// sampling, scratch memory) live in kernels-lib/support/, on the kernel
// library's side.
//
// How a kernel runs
//   The host binds textures and buffers (or plain bytes) by index, in two
//   separate tables, and dispatches a grid. The device hands the kernel an
//   Arguments record (bound textures with width, height, format and pitches;
//   bound buffers and bytes with their lengths; the grid) and splits the
//   grid's rows into bands that it runs in parallel. A kernel is a plain
//   function over one band of rows: no threads, no locks, no allocation per
//   pixel. Rows are numbered over the whole grid, layer by layer:
//   row r is (y = r % grid.height, z = r / grid.height).
//   The grid is rounded up to whole thread groups, so it can be larger than
//   the destination: a kernel skips rows and columns outside its destination
//   (for_each_row and columns() of support/grid_rows.h do this).
//
// Rules every kernel can rely on
//   - New textures and buffers read as zero-filled.
//   - When a texture the kernel reads is also bound as one it writes, the
//     device hands the read binding a snapshot taken before the dispatch, so
//     in-place runs are correct. A kernel that reads only the pixel it writes
//     declares reads_own_pixel_only and is given the texture itself.
//   - The argument list a kernel registers is what it is handed: every
//     required argument is bound (the device fails the command buffer,
//     naming the kernel and the argument, before running a dispatch that
//     leaves one unbound), an optional one may be unbound (its view's data
//     is null), and an index the list does not declare reads as unbound.
//     A kernel reads its bindings through texture() and buffer(); a read of
//     an undeclared index fails the command buffer after the dispatch.
//
// Adding a kernel to the library
//   1. Put the source beside its stage: kernels-lib/<folder>/<stem>.cpp for
//      the host class in src/<folder>/<stem>.* (every .cpp under kernels-lib/
//      is built into the library; no list to edit).
//   2. Name its arguments once, for the host and the kernel, in
//      src/<folder>/<stem>_arguments.h (gpu/kernel_arguments.h has the
//      source and destination every image kernel's base binds), with the
//      meaning of each beside its slot:
//        namespace velotone::args::gain {
//        inline constexpr const char* kernel = "kernel_gain";
//        using args::destination;
//        using args::source;
//        inline constexpr ValueSlot<float> gain{2};  // 1 when unbound
//        }
//   3. Write the row function, with the formula in a comment above it,
//      reading its bindings through the slots:
//        // dst = src * gain. Arguments: <folder>/<stem>_arguments.h.
//        static void gain_rows(const Arguments& a, uint32_t begin, uint32_t end) {
//            const TextureView& src = texture(a, args::gain::source);
//            const TextureView& dst = texture(a, args::gain::destination);
//            const float gain = value(a, args::gain::gain, 1.0f);
//            float* row = thread_scratch(0, 4 * std::size_t(dst.width));
//            for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
//                load_row(src, y, z, row, dst.width);
//                for (uint32_t i = 0; i < 4 * dst.width; ++i) row[i] *= gain;
//                store_row(dst, y, z, row, dst.width);
//            });
//        }
//   4. Register it with its argument list (name, slot, access); a value
//      slot declares its size, and a dispatch that binds another fails:
//        VELOTONE_KERNEL(args::gain::kernel, gain_rows, reads_own_pixel_only,
//                        texture_argument("source", args::gain::source, Access::read),
//                        texture_argument("destination", args::gain::destination, Access::write),
//                        optional_value_argument("gain", args::gain::gain));
//      The host binds through the same slots: encoder.set(gain, args::gain::gain).
//   The host looks the kernel up by that name (or behind "GPUPipelines::").

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace velotone::cpu::abi {

inline constexpr uint32_t version = 3;
// Binding indices 0 to max_bindings - 1 exist in each table.
inline constexpr int max_bindings = 31;

// Storage formats of textures. The first five values are the system's own
// texture formats (textures described as rgba8uint are stored as 8-bit
// normalised, read as 0..1); the others exist for wrapped textures.
enum class PixelFormat : uint32_t {
    rgba16float = 0,
    rgba32float = 1,
    rgba8unorm = 2,
    rgba16uint = 3,
    rgba32uint = 4,
    rgba8uint = 5,
    bgra8unorm = 6,
    bgra8unorm_srgb = 7,
};

constexpr std::size_t bytes_per_pixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::rgba16float:
            return 8;
        case PixelFormat::rgba32float:
            return 16;
        case PixelFormat::rgba16uint:
            return 8;
        case PixelFormat::rgba32uint:
            return 16;
        case PixelFormat::rgba8unorm:
        case PixelFormat::rgba8uint:
        case PixelFormat::bgra8unorm:
        case PixelFormat::bgra8unorm_srgb:
            return 4;
    }
    return 16;
}

// A bound texture. data is null when nothing is bound at the index.
// Rows are contiguous pixels; row_pitch and slice_pitch are in bytes.
struct TextureView {
    void* data = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
    PixelFormat format = PixelFormat::rgba32float;
    std::size_t row_pitch = 0;
    std::size_t slice_pitch = 0;
};

// A bound buffer or bound bytes. data is null when nothing is bound.
struct BufferView {
    void* data = nullptr;
    std::size_t length = 0;
};

// The dispatched grid in threads (whole thread groups).
struct Grid {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t depth = 0;
};

// What a dispatch hands its kernel: the bound textures and buffers of its
// declared arguments and the grid. The device fills the tables; kernels
// read them through texture() and buffer(), which note a read of an index
// with nothing bound so that the device can name a kernel that reads an
// index it does not declare.
struct Arguments {
    TextureView textures[max_bindings];
    BufferView buffers[max_bindings];
    Grid grid;
    // Bit i: index i was read while nothing was bound there (bit 31: an
    // index outside the tables). Set from every band at once.
    mutable uint32_t unbound_texture_reads = 0;
    mutable uint32_t unbound_buffer_reads = 0;

    const TextureView& texture(int index) const {
        if (index >= 0 && index < max_bindings && textures[index].data) [[likely]]
            return textures[index];
        return unbound(index, unbound_texture_reads, textures);
    }
    const BufferView& buffer(int index) const {
        if (index >= 0 && index < max_bindings && buffers[index].data) [[likely]]
            return buffers[index];
        return unbound(index, unbound_buffer_reads, buffers);
    }

private:
    template <typename View>
    static const View& unbound(int index, uint32_t& reads, const View (&table)[max_bindings]) {
        static constexpr View nothing{};
        const bool inside = index >= 0 && index < max_bindings;
        std::atomic_ref<uint32_t>(reads).fetch_or(inside ? 1u << index : 1u << 31, std::memory_order_relaxed);
        return inside ? table[index] : nothing;
    }
};

// Reflected argument kinds, with the numeric codes that the pipeline's
// argument list reports (plain bytes bind to buffer arguments).
enum class ArgumentKind : uint32_t { buffer = 0, texture = 2 };
enum class Access : uint32_t { read = 1, write = 2, read_write = 3 };
// Whether every dispatch must bind the argument.
enum class Presence : uint32_t { required = 0, optional = 1 };

// A kernel's argument slot: its binding index and what is bound there,
// named once in the kernel family's header and used by both sides (the host
// binds through it, the kernel registers and reads through it).
//   ValueSlot<T>   the bytes of one T, bound as plain bytes
//   BufferSlot<T>  a buffer (or bytes) of whole T elements, any length
//   TextureSlot    a texture
// T is a plain type both sides share: a number, a std::array or a struct
// of the family's header.
template <typename T>
struct ValueSlot {
    uint32_t index;
};
template <typename T>
struct BufferSlot {
    uint32_t index;
};
struct TextureSlot {
    uint32_t index;
};

struct ArgumentInfo {
    const char* name;
    uint32_t index;
    ArgumentKind kind;
    Access access;
    Presence presence;
    // The bytes a value argument is bound with; 0 for textures and buffers,
    // whose length is free.
    uint32_t size = 0;
};

constexpr ArgumentInfo texture_argument(const char* name, uint32_t index, Access access) {
    return {name, index, ArgumentKind::texture, access, Presence::required};
}
constexpr ArgumentInfo buffer_argument(const char* name, uint32_t index, Access access = Access::read) {
    return {name, index, ArgumentKind::buffer, access, Presence::required};
}
// Arguments a kernel works without: it tests the view's data (or reads a
// value's fallback) and the host binds them only when it has them.
constexpr ArgumentInfo optional_texture_argument(const char* name, uint32_t index, Access access = Access::read) {
    return {name, index, ArgumentKind::texture, access, Presence::optional};
}
constexpr ArgumentInfo optional_buffer_argument(const char* name, uint32_t index, Access access = Access::read) {
    return {name, index, ArgumentKind::buffer, access, Presence::optional};
}

// The same lists written with slots; a value slot declares its size.
constexpr ArgumentInfo texture_argument(const char* name, TextureSlot slot, Access access) {
    return texture_argument(name, slot.index, access);
}
constexpr ArgumentInfo optional_texture_argument(const char* name, TextureSlot slot, Access access = Access::read) {
    return optional_texture_argument(name, slot.index, access);
}
template <typename T>
constexpr ArgumentInfo buffer_argument(const char* name, BufferSlot<T> slot, Access access = Access::read) {
    return buffer_argument(name, slot.index, access);
}
template <typename T>
constexpr ArgumentInfo optional_buffer_argument(const char* name, BufferSlot<T> slot, Access access = Access::read) {
    return optional_buffer_argument(name, slot.index, access);
}
template <typename T>
constexpr ArgumentInfo value_argument(const char* name, ValueSlot<T> slot) {
    return {name, slot.index, ArgumentKind::buffer, Access::read, Presence::required, uint32_t(sizeof(T))};
}
template <typename T>
constexpr ArgumentInfo optional_value_argument(const char* name, ValueSlot<T> slot) {
    return {name, slot.index, ArgumentKind::buffer, Access::read, Presence::optional, uint32_t(sizeof(T))};
}

enum KernelFlags : uint32_t {
    no_flags = 0,
    // Each destination pixel reads only its own pixel of an aliased texture:
    // no snapshot is needed when source and destination are one texture.
    reads_own_pixel_only = 1,
    // The kernel must see the whole grid in one call (the device does not
    // split it into bands).
    whole_grid = 2,
    // A band writes no destination rows but those of its own grid rows
    // (row r: y = r % grid.height, z = r / grid.height): a new destination
    // with as many rows as the grid is zero-filled band by band, just
    // before the kernel writes it, while its rows are in the cache.
    writes_own_rows_only = 4,
    // writes_own_rows_only, and a band writes every pixel of those rows
    // that lies inside the destination: a new destination with as many rows
    // and columns as the grid needs no zero fill at all.
    writes_whole_rows = 4 | 8,
};

using RowFunction = void (*)(const Arguments& arguments, uint32_t row_begin, uint32_t row_end);

struct KernelEntry {
    const char* name;
    RowFunction rows;
    const ArgumentInfo* arguments;
    uint32_t argument_count;
    uint32_t flags;
};

struct KernelTable {
    uint32_t abi_version;
    uint32_t count;
    const KernelEntry* const* entries;
};

// The one symbol a kernel library exports.
inline constexpr const char* table_symbol = "velotone_kernel_table";
using TableFunction = const KernelTable* (*)();

// Adds an entry to the library's table (defined in the kernel library).
bool register_kernel(const KernelEntry* entry);

#define VELOTONE_KERNEL_CONCAT2(a, b) a##b
#define VELOTONE_KERNEL_CONCAT(a, b) VELOTONE_KERNEL_CONCAT2(a, b)
#define VELOTONE_KERNEL(NAME, ROWS, FLAGS, ...)                                                         \
    static const ::velotone::cpu::abi::ArgumentInfo VELOTONE_KERNEL_CONCAT(velotone_arguments_,         \
                                                                           __LINE__)[] = {__VA_ARGS__}; \
    static const ::velotone::cpu::abi::KernelEntry VELOTONE_KERNEL_CONCAT(velotone_entry_, __LINE__){   \
        NAME, ROWS, VELOTONE_KERNEL_CONCAT(velotone_arguments_, __LINE__),                              \
        uint32_t(sizeof(VELOTONE_KERNEL_CONCAT(velotone_arguments_, __LINE__)) /                        \
                 sizeof(::velotone::cpu::abi::ArgumentInfo)),                                           \
        uint32_t(FLAGS)};                                                                               \
    [[maybe_unused]] static const bool VELOTONE_KERNEL_CONCAT(velotone_registered_, __LINE__) =         \
        ::velotone::cpu::abi::register_kernel(&VELOTONE_KERNEL_CONCAT(velotone_entry_, __LINE__))

// Pictures of more bytes than this (about the last-level cache of a desktop
// or server processor) are written with streaming stores, which bypass the
// cache: the picture would only push other data out of it, and its next
// reader comes after the whole picture is written. Smaller ones are written
// through the cache, where that reader finds them. Both sides keep to it:
// the device when it fills or copies, kernels when they write pictures.
constexpr std::size_t streaming_store_bytes = std::size_t(32) << 20;

}  // namespace velotone::cpu::abi
