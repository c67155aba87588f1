#pragma once

#include <cstdint>
#include <vector>

namespace velotone::platform {

// The 32-byte key under which the look-up tables of profile files and of
// their meta caches are enciphered. It is a build setting (the CMake cache
// variable VELOTONE_PROFILE_KEY, 64 hexadecimal digits) turned into bytes on
// first use; this is the one place that supplies it. Never log or store it.
const std::vector<uint8_t>& profile_payload_key();

}  // namespace velotone::platform
