#pragma once

#include <cstdint>
#include <string_view>

namespace velotone {

// The 64-bit key of an id string that documents and catalogue files store.
// Other programs write the same files, so this must give, bit for bit, the
// value those programs compute: it is the 64-bit CityHash variant that the
// LLVM C++ library uses for std::hash<std::string> on 64-bit targets
// (CityHash64 1.0 with two changes in the 4-8 and 33-64 byte branches).
// Never substitute another hash where such a key is stored or compared.
uint64_t string_hash(std::string_view bytes);

}  // namespace velotone
