#pragma once

// The contract between the software device and the kernel library
// (default.metallib, a shared object built from kernels-lib/). This header is
// the only thing the two share; it depends on the standard library alone.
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
//   (for_each_row and columns() below do this).
//
// Rules every kernel can rely on
//   - New textures and buffers read as zero-filled.
//   - When a texture the kernel reads is also bound as one it writes, the
//     device hands the read binding a snapshot taken before the dispatch, so
//     in-place runs are correct. A kernel that reads only the pixel it writes
//     declares reads_own_pixel_only and is given the texture itself.
//   - value<T>() reads a bound value with zero-extension: a 4-byte read of a
//     1-byte bool gives 0 or 1. Unbound indices read as the fallback.
//   - The pixel helpers never read or write outside a texture: reads clamp
//     coordinates to the edge, writes outside are dropped.
//
// Adding a kernel to the library
//   1. Put the source in kernels-lib/<folder>/<family>.cpp, named like the
//      host class's folder (every .cpp under kernels-lib/ is built into the
//      library; no list to edit).
//   2. Write the row function, with the formula and the meaning of each
//      argument index in a comment above it:
//        // dst = src * gain. 0 source, 1 destination, 2 float gain.
//        static void gain_rows(const Arguments& a, uint32_t begin, uint32_t end) {
//            const TextureView& src = a.textures[0];
//            const TextureView& dst = a.textures[1];
//            const float gain = value<float>(a, 2, 1.0f);
//            std::vector<float> row(4 * std::size_t(dst.width));
//            for_each_row(a, dst, begin, end, [&](uint32_t y, uint32_t z) {
//                load_row(src, y, z, row.data(), dst.width);
//                for (float& v : row) v *= gain;
//                store_row(dst, y, z, row.data(), dst.width);
//            });
//        }
//   3. Register it with its argument list (name, index, kind, access):
//        VELOTONE_KERNEL("kernel_gain", gain_rows, reads_own_pixel_only,
//                        texture_argument("source", 0, Access::read),
//                        texture_argument("destination", 1, Access::write),
//                        buffer_argument("gain", 2));
//   The host looks the kernel up by that name (or behind "GPUPipelines::").

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>
#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace velotone::cpu::abi {

inline constexpr uint32_t version = 1;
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
    case PixelFormat::rgba16float: return 8;
    case PixelFormat::rgba32float: return 16;
    case PixelFormat::rgba16uint: return 8;
    case PixelFormat::rgba32uint: return 16;
    case PixelFormat::rgba8unorm:
    case PixelFormat::rgba8uint:
    case PixelFormat::bgra8unorm:
    case PixelFormat::bgra8unorm_srgb: return 4;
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

struct Arguments {
    TextureView textures[max_bindings];
    BufferView buffers[max_bindings];
    Grid grid;
};

// Reflected argument kinds, with the numeric codes that the pipeline's
// argument list reports (plain bytes bind to buffer arguments).
enum class ArgumentKind : uint32_t { buffer = 0, texture = 2 };
enum class Access : uint32_t { read = 1, write = 2, read_write = 3 };

struct ArgumentInfo {
    const char* name;
    uint32_t index;
    ArgumentKind kind;
    Access access;
};

constexpr ArgumentInfo texture_argument(const char* name, uint32_t index, Access access) {
    return {name, index, ArgumentKind::texture, access};
}
constexpr ArgumentInfo buffer_argument(const char* name, uint32_t index, Access access = Access::read) {
    return {name, index, ArgumentKind::buffer, access};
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
#define VELOTONE_KERNEL(NAME, ROWS, FLAGS, ...)                                                              \
    static const ::velotone::cpu::abi::ArgumentInfo VELOTONE_KERNEL_CONCAT(velotone_arguments_, __LINE__)[] = { \
        __VA_ARGS__};                                                                                         \
    static const ::velotone::cpu::abi::KernelEntry VELOTONE_KERNEL_CONCAT(velotone_entry_, __LINE__){          \
        NAME, ROWS, VELOTONE_KERNEL_CONCAT(velotone_arguments_, __LINE__),                                     \
        uint32_t(sizeof(VELOTONE_KERNEL_CONCAT(velotone_arguments_, __LINE__)) /                                \
                 sizeof(::velotone::cpu::abi::ArgumentInfo)),                                                 \
        uint32_t(FLAGS)};                                                                                      \
    [[maybe_unused]] static const bool VELOTONE_KERNEL_CONCAT(velotone_registered_, __LINE__) =               \
        ::velotone::cpu::abi::register_kernel(&VELOTONE_KERNEL_CONCAT(velotone_entry_, __LINE__))

// ---------------------------------------------------------------------------
// Bound values and buffers

// The value bound at `index`, zero-extended when fewer bytes were bound.
template <typename T>
T value(const Arguments& arguments, int index, T fallback = T{}) {
    if (index < 0 || index >= max_bindings) return fallback;
    const BufferView& view = arguments.buffers[index];
    if (!view.data) return fallback;
    T result{};
    std::memcpy(&result, view.data, std::min(view.length, sizeof(T)));
    return result;
}

template <typename T>
struct Span {
    T* data = nullptr;
    std::size_t size = 0;
    T& operator[](std::size_t i) const { return data[i]; }
};

// The buffer at `index` as whole elements of T (empty when unbound).
template <typename T>
Span<T> buffer(const Arguments& arguments, int index) {
    if (index < 0 || index >= max_bindings) return {};
    const BufferView& view = arguments.buffers[index];
    if (!view.data) return {};
    return {static_cast<T*>(view.data), view.length / sizeof(T)};
}

// ---------------------------------------------------------------------------
// Scratch memory and vector code

// `count` floats of per-thread scratch memory in `slot` (0 to 7), kept
// across bands and dispatches so that bands allocate nothing. One band uses
// each slot for one purpose at a time.
inline float* thread_scratch(int slot, std::size_t count) {
    thread_local std::vector<float> buffers[8];
    std::vector<float>& buffer = buffers[slot & 7];
    if (buffer.size() < count) buffer.resize(count);
    return buffer.data();
}

// Pictures of more bytes than this (about the last-level cache of a desktop
// or server processor) are written with streaming stores, which bypass the
// cache: the picture would only push other data out of it, and its next
// reader comes after the whole picture is written. Smaller ones are written
// through the cache, where that reader finds them.
constexpr std::size_t streaming_store_bytes = std::size_t(32) << 20;

// GCC builds with function clones per processor level (not the sanitizer
// builds, whose instrumentation does not go with them, nor clang's, which
// builds only the fuzzers and knows no processor level by name).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__) && \
    !defined(__SANITIZE_ADDRESS__)
#define VELOTONE_HAS_VECTOR_CLONES 1
#endif

// Marks a hot loop function to be compiled twice, for AVX2 with FMA and for
// the baseline, picked at load time by the processor's features (the x86-64-v3
// level; "arch=haswell" would pick by processor model, so never on others).
// VELOTONE_UNFUSED_VECTOR_CLONES: the same for AVX2 without FMA, wider vectors
// with every product rounded before it is added, as in the baseline, so both
// clones give the same bits as a plain build of the loop.
#ifdef VELOTONE_HAS_VECTOR_CLONES
#define VELOTONE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#define VELOTONE_UNFUSED_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))

// True where the x86-64-v3 clones run: explicit vector paths that must round
// as those clones do are taken only then.
inline bool runs_level3_clones() {
    static const bool supported = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("x86-64-v3");
    }();
    return supported;
}
#else
#define VELOTONE_VECTOR_CLONES
#define VELOTONE_UNFUSED_VECTOR_CLONES
#endif

// out[i] += w * in[i] for n values.
VELOTONE_VECTOR_CLONES inline void multiply_add(float* __restrict out, const float* __restrict in, float w,
                                                std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] += w * in[i];
}

// ---------------------------------------------------------------------------
// Half floats (IEEE binary16), rounded to nearest even on conversion. A
// finite value beyond the largest finite half (65504) is stored as that
// largest half of its sign: no finite value becomes an infinity.
// Infinities and NaN stay what they are.

inline float half_to_float(uint16_t h) {
    const uint32_t sign = uint32_t(h & 0x8000u) << 16;
    const uint32_t exponent = (h >> 10) & 0x1fu;
    const uint32_t mantissa = h & 0x3ffu;
    uint32_t bits;
    if (exponent == 0x1f) {
        bits = sign | 0x7f800000u | (mantissa << 13);
    } else if (exponent != 0) {
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    } else if (mantissa == 0) {
        bits = sign;
    } else {
        // Subnormal half: mantissa * 2^-24.
        float magnitude = float(mantissa) * 5.9604644775390625e-08f;
        std::memcpy(&bits, &magnitude, 4);
        bits |= sign;
    }
    float result;
    std::memcpy(&result, &bits, 4);
    return result;
}

inline uint16_t float_to_half(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000u;
    const uint32_t magnitude = bits & 0x7fffffffu;
    if (magnitude >= 0x7f800000u) {  // infinity or NaN
        return uint16_t(sign | 0x7c00u | (magnitude > 0x7f800000u ? 0x200u : 0u));
    }
    if (magnitude >= 0x477ff000u) return uint16_t(sign | 0x7bffu);  // beyond 65504: the largest half
    if (magnitude < 0x38800000u) {                                    // subnormal half or zero
        float f;
        const uint32_t m = magnitude;
        std::memcpy(&f, &m, 4);
        // Scale into the integer mantissa; the conversion rounds to nearest even.
        return uint16_t(sign | uint32_t(std::nearbyint(f * 16777216.0f)));
    }
    // Normal: rebias the exponent and round the 13 dropped bits to nearest even.
    const uint32_t rebased = magnitude - 0x38000000u;
    const uint32_t rounded = rebased + 0x0fffu + ((rebased >> 13) & 1u);
    return uint16_t(sign | (rounded >> 13));
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("f16c,avx"))) inline void half_to_float_f16c(const uint16_t* in, float* out, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm256_storeu_ps(out + i, _mm256_cvtph_ps(h));
    }
    for (; i < n; ++i) out[i] = half_to_float(in[i]);
}
__attribute__((target("f16c,avx"))) inline void float_to_half_f16c(const float* in, uint16_t* out, std::size_t n) {
    std::size_t i = 0;
    // min(max(v, -65504), 65504) for finite v (with the value second, max
    // and min hand a NaN on); infinities kept.
    const __m256 largest = _mm256_set1_ps(65504.0f), lowest = _mm256_set1_ps(-65504.0f);
    const __m256 infinity = _mm256_set1_ps(std::numeric_limits<float>::infinity());
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7fffffff));
    for (; i + 8 <= n; i += 8) {
        const __m256 value = _mm256_loadu_ps(in + i);
        const __m256 clamped = _mm256_min_ps(largest, _mm256_max_ps(lowest, value));
        const __m256 infinite = _mm256_cmp_ps(_mm256_and_ps(value, magnitude), infinity, _CMP_EQ_OQ);
        const __m128i h = _mm256_cvtps_ph(_mm256_blendv_ps(clamped, value, infinite), _MM_FROUND_TO_NEAREST_INT);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), h);
    }
    for (; i < n; ++i) out[i] = float_to_half(in[i]);
}
// F16C and AVX present and AVX state enabled by the system.
inline bool has_f16c() {
    static const bool supported = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
        const bool f16c = c & (1u << 29), avx = c & (1u << 28), osxsave = c & (1u << 27);
        if (!(f16c && avx && osxsave)) return false;
        unsigned low = 0, high = 0;
        __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
        return (low & 6u) == 6u;
    }();
    return supported;
}
#endif

inline void half_to_float_row(const uint16_t* in, float* out, std::size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (has_f16c()) return half_to_float_f16c(in, out, n);
#endif
    for (std::size_t i = 0; i < n; ++i) out[i] = half_to_float(in[i]);
}

inline void float_to_half_row(const float* in, uint16_t* out, std::size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (has_f16c()) return float_to_half_f16c(in, out, n);
#endif
    for (std::size_t i = 0; i < n; ++i) out[i] = float_to_half(in[i]);
}

// ---------------------------------------------------------------------------
// Pixels

struct float4 {
    float x = 0, y = 0, z = 0, w = 0;
    float& operator[](int i) { return (&x)[i]; }
    float operator[](int i) const { return (&x)[i]; }
};

inline float4 operator+(float4 a, float4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
inline float4 operator-(float4 a, float4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
inline float4 operator*(float4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
inline float4 operator*(float4 a, float4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

inline uint32_t clamp_coordinate(int64_t c, uint32_t size) {
    if (c <= 0 || size == 0) return 0;
    return c >= int64_t(size) ? size - 1 : uint32_t(c);
}

inline std::byte* pixel_address(const TextureView& t, uint32_t x, uint32_t y, uint32_t z) {
    return static_cast<std::byte*>(t.data) + std::size_t(z) * t.slice_pitch + std::size_t(y) * t.row_pitch +
           std::size_t(x) * bytes_per_pixel(t.format);
}

template <typename T>
T* row_pointer(const TextureView& t, uint32_t y, uint32_t z = 0) {
    return reinterpret_cast<T*>(static_cast<std::byte*>(t.data) + std::size_t(z) * t.slice_pitch +
                                std::size_t(y) * t.row_pitch);
}

inline float srgb_to_linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

inline float saturate_unit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

template <typename T>
T saturate_integer(float v, float max_value) {
    if (!(v > 0.0f)) return T(0);
    return v >= max_value ? T(max_value) : T(std::lround(v));
}

// The pixel at (x, y, z), coordinates clamped to the edge. Normalised formats
// read as 0..1, integer formats as their integer values, BGRA in RGBA order.
inline float4 read_pixel(const TextureView& t, int64_t x, int64_t y, int64_t z = 0) {
    if (!t.data) return {};
    const std::byte* p = pixel_address(t, clamp_coordinate(x, t.width), clamp_coordinate(y, t.height),
                                       clamp_coordinate(z, t.depth));
    switch (t.format) {
    case PixelFormat::rgba32float: {
        float f[4];
        std::memcpy(f, p, 16);
        return {f[0], f[1], f[2], f[3]};
    }
    case PixelFormat::rgba16float: {
        uint16_t h[4];
        std::memcpy(h, p, 8);
        return {half_to_float(h[0]), half_to_float(h[1]), half_to_float(h[2]), half_to_float(h[3])};
    }
    case PixelFormat::rgba8unorm: {
        const auto* b = reinterpret_cast<const uint8_t*>(p);
        return {b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, b[3] / 255.0f};
    }
    case PixelFormat::rgba8uint: {
        const auto* b = reinterpret_cast<const uint8_t*>(p);
        return {float(b[0]), float(b[1]), float(b[2]), float(b[3])};
    }
    case PixelFormat::bgra8unorm: {
        const auto* b = reinterpret_cast<const uint8_t*>(p);
        return {b[2] / 255.0f, b[1] / 255.0f, b[0] / 255.0f, b[3] / 255.0f};
    }
    case PixelFormat::bgra8unorm_srgb: {
        const auto* b = reinterpret_cast<const uint8_t*>(p);
        return {srgb_to_linear(b[2] / 255.0f), srgb_to_linear(b[1] / 255.0f), srgb_to_linear(b[0] / 255.0f),
                b[3] / 255.0f};
    }
    case PixelFormat::rgba16uint: {
        uint16_t v[4];
        std::memcpy(v, p, 8);
        return {float(v[0]), float(v[1]), float(v[2]), float(v[3])};
    }
    case PixelFormat::rgba32uint: {
        uint32_t v[4];
        std::memcpy(v, p, 16);
        return {float(v[0]), float(v[1]), float(v[2]), float(v[3])};
    }
    }
    return {};
}

// Writes (x, y, z); a pixel outside the texture is dropped. Values are
// rounded to the format: half floats to nearest even, normalised and integer
// formats saturated.
inline void write_pixel(const TextureView& t, int64_t x, int64_t y, int64_t z, float4 v) {
    if (!t.data || x < 0 || y < 0 || z < 0 || x >= t.width || y >= t.height || z >= t.depth) return;
    std::byte* p = pixel_address(t, uint32_t(x), uint32_t(y), uint32_t(z));
    switch (t.format) {
    case PixelFormat::rgba32float: std::memcpy(p, &v, 16); return;
    case PixelFormat::rgba16float: {
        const uint16_t h[4] = {float_to_half(v.x), float_to_half(v.y), float_to_half(v.z), float_to_half(v.w)};
        std::memcpy(p, h, 8);
        return;
    }
    case PixelFormat::rgba8unorm:
    case PixelFormat::bgra8unorm:
    case PixelFormat::bgra8unorm_srgb: {
        // sRGB textures are written without encoding, as their raw values.
        const bool bgra = t.format != PixelFormat::rgba8unorm;
        auto* b = reinterpret_cast<uint8_t*>(p);
        const float4 c = bgra ? float4{v.z, v.y, v.x, v.w} : v;
        for (int i = 0; i < 4; ++i) b[i] = uint8_t(std::lround(saturate_unit(c[i]) * 255.0f));
        return;
    }
    case PixelFormat::rgba8uint: {
        auto* b = reinterpret_cast<uint8_t*>(p);
        for (int i = 0; i < 4; ++i) b[i] = saturate_integer<uint8_t>(v[i], 255.0f);
        return;
    }
    case PixelFormat::rgba16uint: {
        uint16_t out[4];
        for (int i = 0; i < 4; ++i) out[i] = saturate_integer<uint16_t>(v[i], 65535.0f);
        std::memcpy(p, out, 8);
        return;
    }
    case PixelFormat::rgba32uint: {
        uint32_t out[4];
        for (int i = 0; i < 4; ++i) out[i] = saturate_integer<uint32_t>(v[i], 4294967040.0f);
        std::memcpy(p, out, 16);
        return;
    }
    }
}

inline void write_pixel(const TextureView& t, int64_t x, int64_t y, float4 v) { write_pixel(t, x, y, 0, v); }

// The values read_pixel gives the bytes of an rgba8unorm row: b / 255.
VELOTONE_VECTOR_CLONES inline void unorm8_to_float_row(const uint8_t* __restrict in, float* __restrict out,
                                                       std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = float(in[i]) / 255.0f;
}

// The bytes write_pixel stores for rgba8unorm values: lround(saturate(v) *
// 255), with the half-way round-up worked out on the truncated value.
VELOTONE_VECTOR_CLONES inline void float_to_unorm8_row(const float* __restrict in, uint8_t* __restrict out,
                                                       std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const float v = saturate_unit(in[i]) * 255.0f, whole = std::trunc(v);
        out[i] = uint8_t(uint32_t(whole) + uint32_t(v - whole >= 0.5f));
    }
}

// Reads `count` pixels of row (y, z) starting at column x0 into `out` as
// RGBA floats (4 * count values). Columns, rows and layers outside the
// texture are clamped to its edge.
inline void load_span(const TextureView& t, int64_t x0, int64_t y, int64_t z, float* out, uint32_t count) {
    if (!t.data || t.width == 0) {
        std::fill(out, out + 4 * std::size_t(count), 0.0f);
        return;
    }
    const uint32_t cy = clamp_coordinate(y, t.height), cz = clamp_coordinate(z, t.depth);
    const int64_t first = std::clamp<int64_t>(x0, 0, t.width), last = std::clamp<int64_t>(x0 + count, 0, t.width);
    float* inside_out = out + 4 * std::size_t(first - x0);
    if (last > first) {
        const std::size_t n = std::size_t(last - first);
        if (t.format == PixelFormat::rgba32float) {
            std::memcpy(inside_out, row_pointer<float>(t, cy, cz) + 4 * first, n * 16);
        } else if (t.format == PixelFormat::rgba16float) {
            half_to_float_row(row_pointer<uint16_t>(t, cy, cz) + 4 * first, inside_out, n * 4);
        } else if (t.format == PixelFormat::rgba8unorm) {
            unorm8_to_float_row(row_pointer<uint8_t>(t, cy, cz) + 4 * first, inside_out, n * 4);
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                const float4 v = read_pixel(t, first + int64_t(i), cy, cz);
                std::memcpy(inside_out + 4 * i, &v, 16);
            }
        }
    }
    for (int64_t x = x0; x < std::min<int64_t>(first, x0 + count); ++x) {
        const float4 v = read_pixel(t, x, cy, cz);
        std::memcpy(out + 4 * std::size_t(x - x0), &v, 16);
    }
    for (int64_t x = std::max<int64_t>(last, x0); x < x0 + count; ++x) {
        const float4 v = read_pixel(t, x, cy, cz);
        std::memcpy(out + 4 * std::size_t(x - x0), &v, 16);
    }
}

inline void load_row(const TextureView& t, int64_t y, int64_t z, float* out, uint32_t count) {
    load_span(t, 0, y, z, out, count);
}

// Row (y, z) as RGBA floats from column 0: the texture's own memory when it
// holds 32-bit floats and has at least `count` columns, otherwise `scratch`
// (4 * count floats) filled by load_row.
inline const float* float_row(const TextureView& t, int64_t y, int64_t z, float* scratch, uint32_t count) {
    if (t.data && t.format == PixelFormat::rgba32float && count <= t.width)
        return row_pointer<float>(t, clamp_coordinate(y, t.height), clamp_coordinate(z, t.depth));
    load_row(t, y, z, scratch, count);
    return scratch;
}

// Writes `count` RGBA float pixels (clipped to the texture's width) into row
// (y, z) from column 0; a row outside the texture is dropped.
inline void store_row(const TextureView& t, int64_t y, int64_t z, const float* in, uint32_t count) {
    if (!t.data || y < 0 || z < 0 || y >= t.height || z >= t.depth) return;
    const uint32_t inside = std::min(count, t.width);
    if (t.format == PixelFormat::rgba32float) {
        std::memcpy(row_pointer<float>(t, uint32_t(y), uint32_t(z)), in, std::size_t(inside) * 16);
    } else if (t.format == PixelFormat::rgba16float) {
        float_to_half_row(in, row_pointer<uint16_t>(t, uint32_t(y), uint32_t(z)), std::size_t(inside) * 4);
    } else if (t.format == PixelFormat::rgba8unorm) {
        float_to_unorm8_row(in, row_pointer<uint8_t>(t, uint32_t(y), uint32_t(z)), std::size_t(inside) * 4);
    } else {
        for (uint32_t x = 0; x < inside; ++x) {
            const float* p = in + 4 * std::size_t(x);
            write_pixel(t, x, y, z, float4{p[0], p[1], p[2], p[3]});
        }
    }
}

// Bilinear sample at normalised coordinates (u, v) of layer z, where
// (0, 0) is the top-left corner of the first pixel and (1, 1) the
// bottom-right corner of the last: texel centres sit at (i + 0.5) / size.
// Clamped to the edge.
inline float4 sample_bilinear(const TextureView& t, float u, float v, int64_t z = 0) {
    if (!t.data) return {};
    const float fx = u * float(t.width) - 0.5f;
    const float fy = v * float(t.height) - 0.5f;
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const float ax = fx - x0f, ay = fy - y0f;
    const int64_t x0 = int64_t(x0f), y0 = int64_t(y0f);
    const float4 p00 = read_pixel(t, x0, y0, z), p10 = read_pixel(t, x0 + 1, y0, z);
    const float4 p01 = read_pixel(t, x0, y0 + 1, z), p11 = read_pixel(t, x0 + 1, y0 + 1, z);
    const float4 top = p00 + (p10 - p00) * ax;
    const float4 bottom = p01 + (p11 - p01) * ax;
    return top + (bottom - top) * ay;
}

// Trilinear sample of a 3D texture at normalised (u, v, w), texel centres at
// (i + 0.5) / size on each axis, clamped to the edge.
inline float4 sample_trilinear(const TextureView& t, float u, float v, float w) {
    if (!t.data) return {};
    const float fz = w * float(t.depth) - 0.5f;
    const float z0f = std::floor(fz);
    const float az = fz - z0f;
    const float4 near = sample_bilinear(t, u, v, int64_t(z0f));
    const float4 far = sample_bilinear(t, u, v, int64_t(z0f) + 1);
    return near + (far - near) * az;
}

// The normalised coordinate of the centre of pixel i on an axis of `size`.
inline float pixel_centre(uint32_t i, uint32_t size) { return (float(i) + 0.5f) / float(size); }

// Columns of the grid that lie inside `destination`.
inline uint32_t columns(const Arguments& a, const TextureView& destination) {
    return std::min(a.grid.width, destination.width);
}

// Calls f(y, z) for every row of [row_begin, row_end) that lies inside
// `destination`.
template <typename F>
void for_each_row(const Arguments& a, const TextureView& destination, uint32_t row_begin, uint32_t row_end, F&& f) {
    if (a.grid.height == 0) return;
    for (uint32_t r = row_begin; r < row_end; ++r) {
        const uint32_t y = r % a.grid.height, z = r / a.grid.height;
        if (y < destination.height && z < std::max(destination.depth, 1u)) f(y, z);
    }
}

// Calls f(first, last, z) for each run of the rows [row_begin, row_end) that
// lie in one layer z, cut to `destination`: its rows first to last - 1.
// For kernels that read each source row once for a whole run.
template <typename F>
void for_each_row_run(const Arguments& a, const TextureView& destination, uint32_t row_begin, uint32_t row_end,
                      F&& f) {
    if (a.grid.height == 0) return;
    for (uint32_t r = row_begin; r < row_end;) {
        const uint32_t z = r / a.grid.height, first = r % a.grid.height;
        const uint32_t run = std::min(row_end - r, a.grid.height - first);
        r += run;
        const uint32_t last = std::min(first + run, destination.height);
        if (first < last && z < std::max(destination.depth, 1u)) f(first, last, z);
    }
}

}  // namespace velotone::cpu::abi
