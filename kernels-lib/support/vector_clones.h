#pragma once

// Hot loops compiled once per processor level, picked at load time.

#include <cstddef>

namespace velotone::kernels {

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

}  // namespace velotone::kernels
