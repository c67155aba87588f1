/*
 * Turns bytes into base64 text and back, working in groups of three bytes and four characters. The
 * encoder copies input into a small group, hands it to the block encoder and adds the line breaks
 * itself. The decoder maps characters through a table built at compile time from the same
 * alphabet, and passes on each set of four values it has gathered.
 */
#include "base/base64.h"

#include <array>

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t not_in_alphabet = 0xFF;

constexpr std::array<uint8_t, 256> make_decode_table() {
    std::array<uint8_t, 256> table{};
    for (auto& entry : table) entry = not_in_alphabet;
    for (uint8_t i = 0; i < 64; ++i) table[uint8_t(alphabet[i])] = i;
    return table;
}

constexpr auto decode_table = make_decode_table();

}  // namespace

void base64_encode_block(const uint8_t in[3], char out[4], int count) {
    out[0] = alphabet[in[0] >> 2];
    // This reads in[1] even for a count of 1, so the caller must zero the unused bytes. The single
    // byte 0x4D gives indexes 19 and 16, hence "TQ==".
    out[1] = alphabet[((in[0] & 0x03) << 4) | (in[1] >> 4)];
    out[2] = count < 2 ? '=' : alphabet[((in[1] & 0x0F) << 2) | (in[2] >> 6)];
    out[3] = count < 3 ? '=' : alphabet[in[2] & 0x3F];
}

void base64_decode_block(const uint8_t in[4], uint8_t out[3]) {
    out[0] = uint8_t((in[0] << 2) | (in[1] >> 4));
    out[1] = uint8_t((in[1] << 4) | (in[2] >> 2));
    out[2] = uint8_t((in[2] << 6) | in[3]);
}

void base64_encode(std::span<const uint8_t> bytes, std::string& out, int32_t line_length) {
    out.clear();
    const int32_t groups_per_line = line_length / 4;
    const std::size_t total = bytes.size();
    // Rounds groups up and adds two bytes a line: 100 bytes at line length 76 need 136 + 4 = 140.
    out.reserve((total + 2) / 3 * 4 + (total / 3 / (groups_per_line > 0 ? groups_per_line : 1) + 1) * 2);

    int32_t on_line = 0;
    for (std::size_t at = 0; at < total; at += 3) {
        const int count = int(total - at < 3 ? total - at : 3);
        uint8_t group[3] = {};
        for (int i = 0; i < count; ++i) group[i] = bytes[at + i];
        char text[4];
        base64_encode_block(group, text, count);
        out.append(text, 4);
        ++on_line;
        const bool last = at + 3 >= total;
        if (on_line >= groups_per_line || last) {
            out += "\r\n";
            on_line = 0;
        }
    }
}

void base64_decode(std::string_view text, std::vector<uint8_t>& out) {
    out.clear();
    out.reserve(text.size() / 4 * 3 + 3);
    uint8_t group[4] = {};
    int filled = 0;
    for (const char c : text) {
        const uint8_t value = decode_table[static_cast<unsigned char>(c)];
        if (value == not_in_alphabet) continue;
        group[filled++] = value;
        if (filled == 4) {
            uint8_t bytes[3];
            base64_decode_block(group, bytes);
            out.insert(out.end(), bytes, bytes + 3);
            filled = 0;
        }
    }
    // One leftover value holds just 6 bits, too few for a byte, and is dropped.
    if (filled > 1) {
        for (int i = filled; i < 4; ++i) group[i] = 0;
        uint8_t bytes[3];
        base64_decode_block(group, bytes);
        out.insert(out.end(), bytes, bytes + filled - 1);
    }
}
