#pragma once

#include <cstdint>

namespace velotone::states {

// The colour checker tool; written by its context and never saved.
struct ColorChecker {
    bool present = false;
    bool enabled = false;
    // The reference chart: 0 "SG140, R0 (Ferro Lab)", 1 "SG96, R0 (Ferro
    // Lab)", 2 "CC24 Passport".
    std::int32_t chart = 0;
};

}  // namespace velotone::states
