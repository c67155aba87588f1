/*
 * Computes the stored 64-bit key of a string, choosing a branch by length. Up to 64 bytes, each
 * branch reads words from the front and the back of the input, which may overlap, so no byte is
 * missed and nothing is padded. Longer input runs through a loop over 64-byte blocks. The
 * constants, shifts and order of steps all shape the stored value, so none may change.
 */
#include "base/string_hash.h"

#include <cstring>
#include <utility>

namespace velotone {

namespace {

constexpr uint64_t k0 = 0xc3a5c85c97cb3127ULL;
constexpr uint64_t k1 = 0xb492b66fbe98f273ULL;
constexpr uint64_t k2 = 0x9ae16a3b2f90404fULL;
constexpr uint64_t k3 = 0xc949d7c7509e6557ULL;
constexpr uint64_t mul = 0x9ddfea08eb382d69ULL;

// Little-endian loads; x86_64 is little-endian, memcpy keeps them aligned-safe.
uint64_t load64(const unsigned char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint32_t load32(const unsigned char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// A shift of 0 is handled apart because shifting a 64-bit value by 64 is undefined.
uint64_t rotate(uint64_t v, int shift) { return shift == 0 ? v : (v >> shift) | (v << (64 - shift)); }

uint64_t shift_mix(uint64_t v) { return v ^ (v >> 47); }

uint64_t hash_16(uint64_t u, uint64_t v) {
    uint64_t a = (u ^ v) * mul;
    a ^= a >> 47;
    uint64_t b = (v ^ a) * mul;
    b ^= b >> 47;
    return b * mul;
}

uint64_t hash_0_to_3(const unsigned char* s, uint64_t n) {
    const uint8_t a = s[0];
    const uint8_t b = s[n >> 1];
    const uint8_t e = s[n - 1];
    // The first, middle and last byte cover lengths 1 to 3, repeating some when there are fewer.
    // "abc" gives y = 97 + 98 * 256 = 25185 and z = 3 + 99 * 4 = 399.
    const uint32_t y = uint32_t(a) + (uint32_t(b) << 8);
    const uint32_t z = uint32_t(n) + (uint32_t(e) << 2);
    return shift_mix(y * k2 ^ z * k3) * k2;
}

uint64_t hash_4_to_8(const unsigned char* s, uint64_t n) {
    const uint64_t a = load32(s);
    const uint64_t b = load32(s + n - 4);
    // The cast drops the bits that the shift moves past 32, and the key depends on that loss. For
    // 5 bytes the two loads cover bytes 0-3 and 1-4.
    return hash_16(n + uint32_t(a << 3), b);
}

uint64_t hash_9_to_16(const unsigned char* s, uint64_t n) {
    const uint64_t a = load64(s);
    const uint64_t b = load64(s + n - 8);
    // The length doubles as the rotation, which stays in range as n is 9 to 16 here.
    return hash_16(a, rotate(b + n, int(n))) ^ b;
}

uint64_t hash_17_to_32(const unsigned char* s, uint64_t n) {
    const uint64_t a = load64(s) * k1;
    const uint64_t b = load64(s + 8);
    const uint64_t c = load64(s + n - 8) * k2;
    const uint64_t d = load64(s + n - 16) * k0;
    return hash_16(rotate(a - b, 43) + rotate(c, 30) + d, a + rotate(b ^ k3, 20) - c + n);
}

uint64_t hash_33_to_64(const unsigned char* s, uint64_t n) {
    // Mixes the first 32 bytes into vf and vs, then the last 32 into wf and ws. z carries over
    // from the first half to the second, so the halves cannot be swapped or computed apart.
    uint64_t z = load64(s + 24);
    uint64_t a = load64(s) + (n + load64(s + n - 16)) * k0;
    uint64_t b = rotate(a + z, 52);
    uint64_t c = rotate(a, 37);
    a += load64(s + 8);
    c += rotate(a, 7);
    a += load64(s + 16);
    const uint64_t vf = a + z;
    const uint64_t vs = b + rotate(a, 31) + c;
    a = load64(s + 16) + load64(s + n - 32);
    z += load64(s + n - 8);
    b = rotate(a + z, 52);
    c = rotate(a, 37);
    a += load64(s + n - 24);
    c += rotate(a, 7);
    a += load64(s + n - 16);
    const uint64_t wf = a + z;
    const uint64_t ws = b + rotate(a, 31) + c;
    const uint64_t r = shift_mix((vf + ws) * k2 + (wf + vs) * k0);
    return shift_mix(r * k0 + vs) * k2;
}

// One 32-byte step of the long-input loop: returns (a + L64(p + 24), b + e).
std::pair<uint64_t, uint64_t> weak_hash_32(const unsigned char* p, uint64_t a, uint64_t b) {
    const uint64_t w = load64(p);
    const uint64_t x = load64(p + 8);
    const uint64_t y = load64(p + 16);
    const uint64_t z = load64(p + 24);
    a += w;
    b = rotate(b + a + z, 21);
    // Keeps a as it is before x and y are added; the second result needs this earlier value.
    const uint64_t c = a;
    a += x;
    a += y;
    b += rotate(a, 44);
    return {a + z, b + c};
}

uint64_t hash_long(const unsigned char* s, uint64_t n) {
    // The state is seeded from the last 64 bytes, which is how the tail left over by the loop
    // enters the hash. Needs n of at least 64.
    uint64_t x = load64(s + n - 40);
    uint64_t y = load64(s + n - 16) + load64(s + n - 56);
    uint64_t z = hash_16(load64(s + n - 48) + n, load64(s + n - 24));
    auto v = weak_hash_32(s + n - 64, n, z);
    auto w = weak_hash_32(s + n - 32, y + k1, x);
    x = x * k1 + load64(s);

    // Rounds down so that 1 to 64 bytes remain for the seeding above: n = 128 gives 64 and one
    // pass, n = 129 gives 128 and two.
    const uint64_t end = (n - 1) & ~uint64_t(63);
    for (uint64_t p = 0; p < end; p += 64) {
        const unsigned char* block = s + p;
        x = rotate(x + y + v.first + load64(block + 8), 37) * k1;
        y = rotate(y + v.second + load64(block + 48), 42) * k1;
        x ^= w.second;
        y += v.first + load64(block + 40);
        z = rotate(z + w.first, 33) * k1;
        // v must be renewed before w, since it uses the old w.first, and both before x and z trade
        // places.
        v = weak_hash_32(block, v.second * k1, x + w.first);
        w = weak_hash_32(block + 32, z + w.second, y + load64(block + 16));
        std::swap(z, x);
    }
    return hash_16(hash_16(v.first, w.first) + shift_mix(y) * k1 + z, hash_16(v.second, w.second) + x);
}

}  // namespace

uint64_t string_hash(std::string_view bytes) {
    // Unsigned bytes keep values above 127 from being sign-extended in the shortest branch.
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const uint64_t n = bytes.size();
    // Returns before any load, as an empty view may have no data to read.
    if (n == 0) return k2;
    if (n <= 3) return hash_0_to_3(s, n);
    if (n <= 8) return hash_4_to_8(s, n);
    if (n <= 16) return hash_9_to_16(s, n);
    if (n <= 32) return hash_17_to_32(s, n);
    if (n <= 64) return hash_33_to_64(s, n);
    return hash_long(s, n);
}

}  // namespace velotone
