#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velotone {

// SHA-256 as FIPS 180-4 defines it, fed in pieces of any size: what the
// compute layer checks a kernel library against before it loads it.
class Sha256 {
public:
    using Digest = std::array<uint8_t, 32>;

    void update(std::span<const uint8_t> bytes);
    // The digest of everything fed so far; the object is spent after it.
    Digest finish();

private:
    void compress(const uint8_t* block);

    // H(0): the first 32 bits of the fractional parts of the square roots
    // of the first eight primes.
    std::array<uint32_t, 8> state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<uint8_t, 64> block_{};
    std::size_t filled_ = 0;
    uint64_t length_ = 0;
};

Sha256::Digest sha256(std::span<const uint8_t> bytes);

// The digest as 64 lower-case hexadecimal digits.
std::string hex_text(const Sha256::Digest& digest);

}  // namespace velotone
