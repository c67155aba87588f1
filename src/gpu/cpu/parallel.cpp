#include "gpu/cpu/parallel.h"

#include <oneapi/tbb/blocked_range.h>
#include <oneapi/tbb/parallel_for.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include <thread>
#include <vector>

namespace velotone::cpu {

namespace {

// Blocks below this size are copied on the calling thread.
constexpr std::size_t parallel_block_bytes = std::size_t(1) << 20;
constexpr std::size_t copy_chunk_bytes = std::size_t(1) << 16;
// Blocks above this size are zeroed with streaming stores (about the
// last-level cache of a desktop or server processor).
constexpr std::size_t streaming_bytes = std::size_t(32) << 20;

#if defined(__x86_64__) && defined(__GNUC__)
// Copies with streaming stores: the destination is not read into the cache
// first, so a large copy moves two bytes of memory traffic per byte, not
// three, and does not evict the caches.
__attribute__((target("avx"))) void stream_copy(char* out, const char* in, std::size_t bytes) {
    std::size_t head = (32 - (reinterpret_cast<std::uintptr_t>(out) & 31)) & 31;
    head = std::min(head, bytes);
    std::memcpy(out, in, head);
    std::size_t i = head;
    for (; i + 128 <= bytes; i += 128) {
        const __m256 a = _mm256_loadu_ps(reinterpret_cast<const float*>(in + i));
        const __m256 b = _mm256_loadu_ps(reinterpret_cast<const float*>(in + i + 32));
        const __m256 c = _mm256_loadu_ps(reinterpret_cast<const float*>(in + i + 64));
        const __m256 d = _mm256_loadu_ps(reinterpret_cast<const float*>(in + i + 96));
        _mm256_stream_ps(reinterpret_cast<float*>(out + i), a);
        _mm256_stream_ps(reinterpret_cast<float*>(out + i + 32), b);
        _mm256_stream_ps(reinterpret_cast<float*>(out + i + 64), c);
        _mm256_stream_ps(reinterpret_cast<float*>(out + i + 96), d);
    }
    _mm_sfence();
    std::memcpy(out + i, in + i, bytes - i);
}

// Zeroes with streaming stores, for the same reason.
__attribute__((target("avx"))) void stream_zero(char* out, std::size_t bytes) {
    std::size_t head = (32 - (reinterpret_cast<std::uintptr_t>(out) & 31)) & 31;
    head = std::min(head, bytes);
    std::memset(out, 0, head);
    const __m256 zero = _mm256_setzero_ps();
    std::size_t i = head;
    for (; i + 128 <= bytes; i += 128) {
        _mm256_stream_ps(reinterpret_cast<float*>(out + i), zero);
        _mm256_stream_ps(reinterpret_cast<float*>(out + i + 32), zero);
        _mm256_stream_ps(reinterpret_cast<float*>(out + i + 64), zero);
        _mm256_stream_ps(reinterpret_cast<float*>(out + i + 96), zero);
    }
    _mm_sfence();
    std::memset(out + i, 0, bytes - i);
}

bool has_avx() {
    static const bool supported = __builtin_cpu_supports("avx");
    return supported;
}

void copy_block(char* out, const char* in, std::size_t bytes) {
    if (has_avx()) return stream_copy(out, in, bytes);
    std::memcpy(out, in, bytes);
}

void zero_block(char* out, std::size_t bytes, bool streaming) {
    if (streaming && has_avx()) return stream_zero(out, bytes);
    std::memset(out, 0, bytes);
}
#else
void copy_block(char* out, const char* in, std::size_t bytes) { std::memcpy(out, in, bytes); }
void zero_block(char* out, std::size_t bytes, bool) { std::memset(out, 0, bytes); }
#endif

}  // namespace

void parallel_bands(std::size_t count, std::size_t grain, const std::function<void(std::size_t, std::size_t)>& body) {
    if (count == 0) return;
    grain = std::max<std::size_t>(grain, 1);
    if (count <= grain) {
        body(0, count);
        return;
    }
#if defined(__SANITIZE_THREAD__)
    // The thread pool's own synchronisation is invisible to ThreadSanitizer
    // (the library is not instrumented), so sanitizer builds run the bands
    // on plain threads, which it sees start and join.
    const std::size_t bands = std::min<std::size_t>(4, (count + grain - 1) / grain);
    std::vector<std::thread> threads;
    for (std::size_t b = 1; b < bands; ++b)
        threads.emplace_back([&, b] { body(count * b / bands, count * (b + 1) / bands); });
    body(0, count / bands);
    for (std::thread& thread : threads) thread.join();
#else
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, grain),
                      [&](const tbb::blocked_range<std::size_t>& r) { body(r.begin(), r.end()); });
#endif
}

void parallel_copy(void* destination, const void* source, std::size_t bytes) {
    if (bytes < parallel_block_bytes) {
        if (bytes) std::memcpy(destination, source, bytes);
        return;
    }
    auto* out = static_cast<char*>(destination);
    const auto* in = static_cast<const char*>(source);
    const std::size_t chunks = (bytes + copy_chunk_bytes - 1) / copy_chunk_bytes;
    parallel_bands(chunks, 1, [&](std::size_t begin, std::size_t end) {
        const std::size_t from = begin * copy_chunk_bytes;
        const std::size_t to = std::min(bytes, end * copy_chunk_bytes);
        copy_block(out + from, in + from, to - from);
    });
}

void parallel_zero(void* destination, std::size_t bytes) {
    if (bytes < parallel_block_bytes) {
        if (bytes) std::memset(destination, 0, bytes);
        return;
    }
    auto* out = static_cast<char*>(destination);
    // A block the last-level cache can hold is zeroed through it, where the
    // kernel that writes it next finds it; a larger one would only be
    // pushed out again, so it is written past the cache, which saves
    // reading it in first.
    const bool streaming = bytes > streaming_bytes;
    const std::size_t chunks = (bytes + copy_chunk_bytes - 1) / copy_chunk_bytes;
    parallel_bands(chunks, 1, [&](std::size_t begin, std::size_t end) {
        const std::size_t from = begin * copy_chunk_bytes;
        const std::size_t to = std::min(bytes, end * copy_chunk_bytes);
        zero_block(out + from, to - from, streaming);
    });
}

}  // namespace velotone::cpu
