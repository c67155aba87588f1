/*
 * Enciphers and deciphers byte vectors in chained 8-byte blocks. The constructor copies the
 * initial tables and mixes the key into them; from then on the tables stay fixed and both
 * directions read them through round_function. encrypt and decrypt turn bytes into big-endian word
 * pairs, run the block functions and carry the last ciphertext block in a separate chain for each
 * direction. Calls in one direction must therefore come in stream order, but encrypting does not
 * disturb decrypting.
 */
#include "platform/blowfish.h"

#include <algorithm>

namespace velotone {

namespace {

#include "platform/blowfish_tables.inc"

// The published initial tables: P-array and S-boxes filled, in that order,
// with the hexadecimal digits of pi.
struct InitialTables {
    std::array<uint32_t, Blowfish::rounds + 2> p_array;
    std::array<std::array<uint32_t, 256>, 4> s_boxes;
};

// Takes 18 + 4 * 256 = 1042 words in sequence, so the P-array must be filled before the boxes. It
// is evaluated at compile time, where reading past the end of the word table is an error.
constexpr InitialTables make_initial_tables() {
    InitialTables tables{};
    const uint32_t* word = pi_fraction_words;
    for (auto& entry : tables.p_array) entry = *word++;
    for (auto& box : tables.s_boxes)
        for (auto& entry : box) entry = *word++;
    return tables;
}

constexpr InitialTables initial_tables = make_initial_tables();

uint32_t load_big_endian(const uint8_t* bytes) {
    // Each byte is widened before its shift, as a promoted int could overflow at << 24. Bytes 12
    // 34 56 78 (hex) give 0x12345678.
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

void store_big_endian(uint32_t word, uint8_t* bytes) {
    bytes[0] = uint8_t(word >> 24);
    bytes[1] = uint8_t(word >> 16);
    bytes[2] = uint8_t(word >> 8);
    bytes[3] = uint8_t(word);
}

}  // namespace

Blowfish::Blowfish(const std::vector<uint8_t>& key)
    : key_(key), p_array_(initial_tables.p_array), s_boxes_(initial_tables.s_boxes) {
    // Runs last because it enciphers with the tables initialised above.
    schedule_key();
}

// F(x) = ((S0[a] + S1[b]) ^ S2[c]) + S3[d], with a..d the bytes of x from the
// most significant down.
uint32_t Blowfish::round_function(uint32_t half) const {
    // For 0x01020304 the entries are S0[1], S1[2], S2[3] and S3[4]; the sums wrap modulo 2^32.
    const uint32_t sum = s_boxes_[0][half >> 24] + s_boxes_[1][(half >> 16) & 0xFF];
    return (sum ^ s_boxes_[2][(half >> 8) & 0xFF]) + s_boxes_[3][half & 0xFF];
}

void Blowfish::encipher_words(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (std::size_t i = 0; i < rounds; ++i) {
        l ^= p_array_[i];
        r ^= round_function(l);
        std::swap(l, r);
    }
    // Undoes the swap of the last round, which leaves the halves in place for the two remaining P
    // entries.
    std::swap(l, r);
    right = r ^ p_array_[rounds];
    left = l ^ p_array_[rounds + 1];
}

void Blowfish::decipher_words(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    // The same rounds with the P entries from 17 down to 2, then 1 and 0. XORing the same round
    // value twice cancels it, so round_function needs no inverse.
    for (std::size_t i = rounds + 1; i > 1; --i) {
        l ^= p_array_[i];
        r ^= round_function(l);
        std::swap(l, r);
    }
    std::swap(l, r);
    right = r ^ p_array_[1];
    left = l ^ p_array_[0];
}

// XORs each P entry with the next four key bytes taken cyclically, then
// replaces P and the S-boxes, two words at a time, by successive
// encipherments of an all-zero block.
void Blowfish::schedule_key() {
    // An empty key would make the modulo below divide by zero, so it leaves the P entries as they
    // are.
    if (!key_.empty()) {
        std::size_t at = 0;
        for (auto& entry : p_array_) {
            uint32_t word = 0;
            for (int i = 0; i < 4; ++i) {
                // A five-byte key k0..k4 gives k0 k1 k2 k3 for the first entry and k4 k0 k1 k2 for
                // the second.
                word = word << 8 | key_[at];
                at = (at + 1) % key_.size();
            }
            entry ^= word;
        }
    }
    // The pair is carried through both loops: each encipherment takes the previous result and uses
    // the entries already replaced, so the order of the 9 + 512 steps determines the tables.
    uint32_t left = 0, right = 0;
    for (std::size_t i = 0; i < p_array_.size(); i += 2) {
        encipher_words(left, right);
        p_array_[i] = left;
        p_array_[i + 1] = right;
    }
    for (auto& box : s_boxes_)
        for (std::size_t i = 0; i < box.size(); i += 2) {
            encipher_words(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
}

void Blowfish::encrypt(const std::vector<uint8_t>& plaintext, std::vector<uint8_t>& ciphertext) {
    // Ranges from 1 to 8: 13 bytes get 3 more, while 16 bytes, or none, get a full block of 8.
    const std::size_t pad = block_size - plaintext.size() % block_size;
    ciphertext.assign(plaintext.begin(), plaintext.end());
    ciphertext.insert(ciphertext.end(), pad, uint8_t(pad));

    // Seeds only once per object; later calls continue from the block stored below.
    if (!encryption_chain_.seeded) encryption_chain_ = seeded_chain();
    for (std::size_t at = 0; at < ciphertext.size(); at += block_size) {
        uint8_t* block = ciphertext.data() + at;
        uint32_t left = load_big_endian(block) ^ encryption_chain_.left;
        uint32_t right = load_big_endian(block + 4) ^ encryption_chain_.right;
        encipher_words(left, right);
        store_big_endian(left, block);
        store_big_endian(right, block + 4);
        encryption_chain_.left = left;
        encryption_chain_.right = right;
    }
}

void Blowfish::decrypt(const std::vector<uint8_t>& ciphertext, std::vector<uint8_t>& plaintext) {
    const std::size_t whole = ciphertext.size() / block_size * block_size;
    plaintext.resize(whole);
    // Returns before the chain is touched and before back(), which needs a non-empty vector.
    if (whole == 0) return;

    if (!decryption_chain_.seeded) decryption_chain_ = seeded_chain();
    for (std::size_t at = 0; at < whole; at += block_size) {
        const uint8_t* block = ciphertext.data() + at;
        // The ciphertext words are kept apart from the deciphered ones, because they are what the
        // next block is XORed with.
        const uint32_t cipher_left = load_big_endian(block), cipher_right = load_big_endian(block + 4);
        uint32_t left = cipher_left, right = cipher_right;
        decipher_words(left, right);
        store_big_endian(left ^ decryption_chain_.left, plaintext.data() + at);
        store_big_endian(right ^ decryption_chain_.right, plaintext.data() + at + 4);
        decryption_chain_.left = cipher_left;
        decryption_chain_.right = cipher_right;
    }

    // Whole blocks only, so a count of 1 to 8 never exceeds the plaintext.
    const std::size_t count = plaintext.back();
    // Only the end of this call's output is stripped, so each encrypt result needs its own decrypt
    // call; joined results would keep the earlier padding in the middle.
    if (count >= 1 && count <= block_size) plaintext.resize(plaintext.size() - count);
}

Blowfish::Chain Blowfish::seeded_chain() const {
    return {load_big_endian(initialisation_vector_.data()), load_big_endian(initialisation_vector_.data() + 4), true};
}

}  // namespace velotone
