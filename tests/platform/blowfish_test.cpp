/*
 * Checks the Blowfish class at two levels: encipher_words and decipher_words on single 64-bit
 * blocks, and encrypt and decrypt on byte messages with padding and cipher block chaining. The
 * message calls carry the chain from one call to the next inside the object, so tests that need a
 * fresh stream construct a new cipher, and a decryptor must see the messages in the order they
 * were encrypted. Small helpers turn text, hex and 64-bit values into the forms the class takes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/blowfish.h"

namespace velotone {
namespace {

// Reads two digits per byte; a last odd digit is ignored, and std::stoul throws if a pair does not
// start with a hex digit.
std::vector<uint8_t> hex_bytes(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Enciphers one block with a cipher built for this call, without padding or chaining. The high 32
// bits are the left word, so the value reads in the same order as the published vectors.
uint64_t enciphered_block(const std::vector<uint8_t>& key, uint64_t block) {
    uint32_t left = uint32_t(block >> 32), right = uint32_t(block);
    Blowfish(key).encipher_words(left, right);
    return uint64_t(left) << 32 | right;
}

std::vector<uint8_t> encrypted(Blowfish& cipher, const std::vector<uint8_t>& plaintext) {
    // The output starts with three stray bytes, so a call that appended to it instead of replacing
    // its contents would fail the size and content checks.
    std::vector<uint8_t> out{9, 9, 9};
    cipher.encrypt(plaintext, out);
    return out;
}

std::vector<uint8_t> decrypted(Blowfish& cipher, const std::vector<uint8_t>& ciphertext) {
    std::vector<uint8_t> out{9, 9, 9};
    cipher.decrypt(ciphertext, out);
    return out;
}

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// The characters themselves are the key, 32 bytes, and not the 16 bytes their hex digits would
// spell.
const std::vector<uint8_t> key = bytes_of("0123456789abcdef0123456789abcdef");

TEST(Blowfish, GivesThePublishedTestVectors) {
    // Key, plaintext and ciphertext of the published single-block vectors.
    const std::tuple<const char*, uint64_t, uint64_t> vectors[] = {
        {"0000000000000000", 0x0000000000000000, 0x4EF997456198DD78},
        {"FFFFFFFFFFFFFFFF", 0xFFFFFFFFFFFFFFFF, 0x51866FD5B85ECB8A},
        {"3000000000000000", 0x1000000000000001, 0x7D856F9A613063F2},
        {"1111111111111111", 0x1111111111111111, 0x2466DD878B963C9D},
        {"0123456789ABCDEF", 0x1111111111111111, 0x61F9C3802281B096},
        {"FEDCBA9876543210", 0x0123456789ABCDEF, 0x0ACEAB0FC6A0A28D},
        {"7CA110454A1A6E57", 0x01A1D6D039776742, 0x59C68245EB05282B},
        {"49E95D6D4CA229BF", 0x02FE55778117F12A, 0xCF9C5D7A4986ADB5},
        {"1C587F1C13924FEF", 0x305532286D6F295A, 0x55CB3774D13EF201},
        // Keys of 1, 8 and 24 bytes: prefixes of one long key.
        {"F0", 0xFEDCBA9876543210, 0xF9AD597C49DB005E},
        {"F0E1D2C3B4A59687", 0xFEDCBA9876543210, 0xE87A244E2CC85E82},
        {"F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677", 0xFEDCBA9876543210, 0x05044B62FA52D080},
    };
    for (const auto& [key_hex, plain, cipher] : vectors) {
        const auto vector_key = hex_bytes(key_hex);
        EXPECT_EQ(enciphered_block(vector_key, plain), cipher) << key_hex;
        // The way back starts from the published ciphertext and not from the result above, so a
        // fault shared by both directions cannot cancel out.
        uint32_t left = uint32_t(cipher >> 32), right = uint32_t(cipher);
        Blowfish(vector_key).decipher_words(left, right);
        EXPECT_EQ(uint64_t(left) << 32 | right, plain) << key_hex;
    }
}

TEST(Blowfish, KeyScheduleTakesKeyBytesCyclicallyOver72Bytes) {
    // The schedule XORs the key into 18 words of 4 bytes, which is where the 72 comes from:
    // shorter keys repeat to fill them, and bytes from index 72 on have no effect.
    const uint64_t block = 0x0123456789ABCDEF;
    std::vector<uint8_t> repeated(72, 0x5A);
    EXPECT_EQ(enciphered_block({0x5A}, block), enciphered_block(repeated, block));

    std::vector<uint8_t> long_key(80);
    for (std::size_t i = 0; i < long_key.size(); ++i) long_key[i] = uint8_t(i * 7 + 1);
    const std::vector<uint8_t> first_72(long_key.begin(), long_key.begin() + 72);
    EXPECT_EQ(enciphered_block(long_key, block), enciphered_block(first_72, block));
    // Changing the first byte past the limit must leave the result as it was.
    long_key[72] ^= 0xFF;
    EXPECT_EQ(enciphered_block(long_key, block), enciphered_block(first_72, block));

    // An empty key schedules like zero bytes.
    EXPECT_EQ(enciphered_block({}, block), enciphered_block(std::vector<uint8_t>(8, 0), block));
}

TEST(Blowfish, PadsToWholeBlocksAndRoundTrips) {
    // Padding is always added, 1 to 8 bytes: 7 bytes gain one, while 8 bytes gain a whole block
    // and become 16. Without that extra block a message ending in a small byte value could be
    // mistaken for a padded one.
    const std::pair<std::size_t, std::size_t> sizes[] = {{0, 8},  {1, 8},   {7, 8},   {8, 16},
                                                         {9, 16}, {15, 16}, {16, 24}, {1000, 1008}};
    for (const auto& [plain_size, cipher_size] : sizes) {
        std::vector<uint8_t> plaintext(plain_size);
        for (std::size_t i = 0; i < plain_size; ++i) plaintext[i] = uint8_t(i * 31 + 3);
        // Two objects are used so that decryption starts from the zero vector, as encryption did.
        Blowfish encryptor(key), decryptor(key);
        const auto ciphertext = encrypted(encryptor, plaintext);
        EXPECT_EQ(ciphertext.size(), cipher_size) << plain_size;
        EXPECT_EQ(decrypted(decryptor, ciphertext), plaintext) << plain_size;
    }
}

TEST(Blowfish, ChainsBlocksFromAZeroVectorAcrossCalls) {
    const auto first = bytes_of("first message, ");
    const auto second = bytes_of("and the second one runs on");
    Blowfish encryptor(key);
    const auto c1 = encrypted(encryptor, first);
    const auto c2 = encrypted(encryptor, second);

    // CBC by hand: each block is XORed with the previous ciphertext block
    // (zero before the first) and enciphered; the second call continues.
    std::vector<uint8_t> stream = first;
    // Each pad byte holds the pad count. The first message has 15 bytes and gains one byte of 1;
    // the second has 26 and gains six bytes of 6, for a stream of 48 bytes or six blocks.
    stream.insert(stream.end(), 8 - first.size() % 8, uint8_t(8 - first.size() % 8));
    stream.insert(stream.end(), second.begin(), second.end());
    stream.insert(stream.end(), 8 - second.size() % 8, uint8_t(8 - second.size() % 8));
    const Blowfish block_cipher(key);
    uint32_t chain_left = 0, chain_right = 0;
    std::vector<uint8_t> expected;
    for (std::size_t at = 0; at < stream.size(); at += 8) {
        // Words are read with the high byte first, so "firs" becomes 0x66697273; the output loop
        // below writes them back in the same order.
        uint32_t left = chain_left ^ (uint32_t(stream[at]) << 24 | uint32_t(stream[at + 1]) << 16 |
                                      uint32_t(stream[at + 2]) << 8 | stream[at + 3]);
        uint32_t right = chain_right ^ (uint32_t(stream[at + 4]) << 24 | uint32_t(stream[at + 5]) << 16 |
                                        uint32_t(stream[at + 6]) << 8 | stream[at + 7]);
        block_cipher.encipher_words(left, right);
        for (const uint32_t word : {left, right})
            for (int shift = 24; shift >= 0; shift -= 8) expected.push_back(uint8_t(word >> shift));
        chain_left = left;
        chain_right = right;
    }
    std::vector<uint8_t> produced = c1;
    produced.insert(produced.end(), c2.begin(), c2.end());
    EXPECT_EQ(produced, expected);

    // One decryptor takes both messages in order, since the second needs the last ciphertext block
    // of the first as its vector.
    Blowfish decryptor(key);
    EXPECT_EQ(decrypted(decryptor, c1), first);
    EXPECT_EQ(decrypted(decryptor, c2), second);

    // Out of its stream the second message loses its first block only.
    Blowfish fresh(key);
    // Decryption XORs each deciphered block with the ciphertext block before it. Only the first
    // block of c2 needs a block from c1; the later ones find theirs within c2, and the intact last
    // block still yields the right pad count and length.
    const auto alone = decrypted(fresh, c2);
    ASSERT_EQ(alone.size(), second.size());
    EXPECT_NE(std::vector<uint8_t>(alone.begin(), alone.begin() + 8),
              std::vector<uint8_t>(second.begin(), second.begin() + 8));
    EXPECT_EQ(std::vector<uint8_t>(alone.begin() + 8, alone.end()),
              std::vector<uint8_t>(second.begin() + 8, second.end()));
}

// Enciphers whole blocks without padding, so that the last plaintext byte is
// whatever the caller chose.
std::vector<uint8_t> unpadded_ciphertext(const std::vector<uint8_t>& blocks) {
    // The size of blocks must be a multiple of 8. What is appended here and by encrypt comes after
    // the caller's blocks, and chaining never lets later plaintext alter earlier ciphertext, so
    // cutting the result back leaves exactly those blocks enciphered.
    std::vector<uint8_t> padded = blocks;
    padded.insert(padded.end(), 8, 8);
    Blowfish cipher(key);
    auto ciphertext = encrypted(cipher, padded);
    ciphertext.resize(blocks.size());
    return ciphertext;
}

TEST(Blowfish, DecryptStripsOnlyAPlausiblePadCount) {
    struct Case {
        uint8_t last;
        std::size_t kept;
    };
    // 16 deciphered bytes ending in the given byte.
    const Case cases[] = {{0, 16}, {1, 15}, {8, 8}, {9, 16}, {16, 16}, {0xFF, 16}};
    for (const auto& [last, kept] : cases) {
        std::vector<uint8_t> blocks(16, 0x41);
        blocks.back() = last;
        Blowfish decryptor(key);
        const auto plaintext = decrypted(decryptor, unpadded_ciphertext(blocks));
        EXPECT_EQ(plaintext, std::vector<uint8_t>(blocks.begin(), blocks.begin() + long(kept))) << int(last);
    }
}

TEST(Blowfish, DecryptReadsWholeBlocksOnly) {
    Blowfish encryptor(key);
    const auto message = bytes_of("twelve bytes");
    const auto ciphertext = encrypted(encryptor, message);  // 16 bytes

    Blowfish empty(key);
    EXPECT_TRUE(decrypted(empty, {}).empty());

    // A cut inside the first block leaves nothing to decipher; a cut inside
    // the second deciphers the first block alone, whose last byte is text.
    Blowfish short_input(key);
    EXPECT_TRUE(decrypted(short_input, {ciphertext.begin(), ciphertext.begin() + 5}).empty());
    Blowfish cut(key);
    // Of the 13 bytes, 8 form a whole block and 5 are dropped. The block ends in 'b', which is 98
    // and so no pad count, and all eight characters stay.
    EXPECT_EQ(decrypted(cut, {ciphertext.begin(), ciphertext.begin() + 13}), bytes_of("twelve b"));
}

}  // namespace
}  // namespace velotone
