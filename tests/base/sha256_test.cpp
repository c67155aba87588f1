#include <gtest/gtest.h>

#include <string>

#include "base/sha256.h"

namespace velotone {
namespace {

std::span<const uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The messages of the standard's examples, then lengths on both sides of
// the padding's block boundaries (55 and 56, 63, 64 and 65 bytes), whose
// digests coreutils' sha256sum gives.
TEST(Sha256, GivesTheDigestsOfTheStandardsExamples) {
    const struct {
        std::string message;
        const char* digest;
    } cases[] = {
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqr"
         "stu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
    };
    for (const auto& c : cases) EXPECT_EQ(hex_text(sha256(bytes_of(c.message))), c.digest) << c.message.size();
}

// Fed in pieces of every size from 1 to 130 bytes, so that pieces end on
// either side of each block boundary: the digest of the whole in one piece.
TEST(Sha256, GivesOneDigestWhateverPiecesTheMessageComesIn) {
    std::string message(1000, '\0');
    for (std::size_t i = 0; i < message.size(); ++i) message[i] = char(i * 131 + 7);
    const std::string whole = hex_text(sha256(bytes_of(message)));
    for (std::size_t piece = 1; piece <= 130; ++piece) {
        Sha256 hash;
        for (std::size_t at = 0; at < message.size(); at += piece)
            hash.update(bytes_of(message).subspan(at, std::min(piece, message.size() - at)));
        EXPECT_EQ(hex_text(hash.finish()), whole) << piece;
    }
}

}  // namespace
}  // namespace velotone
