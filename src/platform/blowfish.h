#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace velotone {

// The Blowfish block cipher (64-bit blocks, 16 rounds) in CBC mode with
// PKCS#7 padding and a zero initialisation vector. Each direction keeps its
// chain from call to call, so successive calls on one object form one CBC
// stream whose parts are each padded on their own; a new, independent message
// needs a new object. One object belongs to one caller at a time.
class Blowfish {
public:
    // Keys of any length are accepted; the key schedule takes the key bytes
    // cyclically over 72 bytes. An empty key schedules like an all-zero key.
    explicit Blowfish(const std::vector<uint8_t>& key);

    // Pads the plaintext to whole blocks (1 to 8 bytes of the pad count) and
    // enciphers it, chained to the previous call's last block.
    void encrypt(const std::vector<uint8_t>& plaintext, std::vector<uint8_t>& ciphertext);
    // Deciphers the whole blocks of the ciphertext (a trailing partial block
    // is ignored) and strips as many bytes as the last byte says when that is
    // 1 to 8; any other last byte, 0 included, strips nothing. The pad bytes
    // themselves are not checked.
    void decrypt(const std::vector<uint8_t>& ciphertext, std::vector<uint8_t>& plaintext);

    // One block as two big-endian words, in place.
    void encipher_words(uint32_t& left, uint32_t& right) const;
    void decipher_words(uint32_t& left, uint32_t& right) const;

    static constexpr std::size_t rounds = 16;
    static constexpr std::size_t block_size = 8;

private:
    // The last ciphertext block of one direction as two words; unseeded
    // until the first block in that direction, which starts from the
    // initialisation vector.
    struct Chain {
        uint32_t left = 0;
        uint32_t right = 0;
        bool seeded = false;
    };

    uint32_t round_function(uint32_t half) const;
    void schedule_key();
    Chain seeded_chain() const;

    std::vector<uint8_t> key_;
    std::array<uint32_t, rounds + 2> p_array_;
    std::array<std::array<uint32_t, 256>, 4> s_boxes_;
    std::array<uint8_t, block_size> initialisation_vector_{};
    Chain encryption_chain_;
    Chain decryption_chain_;
};

}  // namespace velotone
