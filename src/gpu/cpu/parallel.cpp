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

#include "gpu/cpu/kernel_abi.h"

namespace velotone::cpu {

namespace {

// Blocks below this size are copied on the calling thread.
constexpr std::size_t parallel_block_bytes = std::size_t(1) << 20;
constexpr std::size_t copy_chunk_bytes = std::size_t(1) << 16;

#if defined(__x86_64__) && defined(__GNUC__)
// Writes `bytes` at `out` with streaming stores, a copy of `in` or zeros
// when `in` is null: the destination is not read into the cache first, so a
// large copy moves two bytes of memory traffic per byte, not three (a fill
// one, not two), and does not evict the caches.
__attribute__((target("avx"))) void stream_write(char* out, const char* in, std::size_t bytes) {
    const auto plain = [&](std::size_t from, std::size_t n) {
        if (in) {
            std::memcpy(out + from, in + from, n);
        } else {
            std::memset(out + from, 0, n);
        }
    };
    const std::size_t head = std::min<std::size_t>((32 - (reinterpret_cast<std::uintptr_t>(out) & 31)) & 31, bytes);
    plain(0, head);
    std::size_t i = head;
    for (; i + 128 <= bytes; i += 128) {
        for (std::size_t k = 0; k < 128; k += 32) {
            const __m256 v = in ? _mm256_loadu_ps(reinterpret_cast<const float*>(in + i + k)) : _mm256_setzero_ps();
            _mm256_stream_ps(reinterpret_cast<float*>(out + i + k), v);
        }
    }
    _mm_sfence();
    plain(i, bytes - i);
}

bool has_avx() {
    static const bool supported = __builtin_cpu_supports("avx");
    return supported;
}

void copy_block(char* out, const char* in, std::size_t bytes) {
    if (has_avx()) return stream_write(out, in, bytes);
    std::memcpy(out, in, bytes);
}

void zero_block(char* out, std::size_t bytes, bool streaming) {
    if (streaming && has_avx()) return stream_write(out, nullptr, bytes);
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
    // Written past the cache when it cannot hold the block, which also
    // saves reading the block in first.
    const bool streaming = bytes > abi::streaming_store_bytes;
    const std::size_t chunks = (bytes + copy_chunk_bytes - 1) / copy_chunk_bytes;
    parallel_bands(chunks, 1, [&](std::size_t begin, std::size_t end) {
        const std::size_t from = begin * copy_chunk_bytes;
        const std::size_t to = std::min(bytes, end * copy_chunk_bytes);
        zero_block(out + from, to - from, streaming);
    });
}

}  // namespace velotone::cpu
