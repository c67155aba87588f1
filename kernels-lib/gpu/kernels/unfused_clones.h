#pragma once

// Marks a hot loop function to be compiled twice like VELOTONE_VECTOR_CLONES,
// but for AVX2 without FMA: wider vectors, and every product rounded before
// it is added, as in the baseline, so both clones give the same bits as a
// plain build of the loop.

#include "gpu/cpu/kernel_abi.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define VELOTONE_UNFUSED_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VELOTONE_UNFUSED_VECTOR_CLONES
#endif
