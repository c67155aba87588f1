#pragma once

// Base64 with the standard alphabet of RFC 4648.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Encodes one group of `count` (1 to 3) real bytes as four characters, with
// "=" in place of the missing ones.
void base64_encode_block(const uint8_t in[3], char out[4], int count);
// Decodes four 6-bit values into three bytes.
void base64_decode_block(const uint8_t in[4], uint8_t out[3]);

// Base64 text with a CR LF after every line of line_length / 4 groups (after
// every group when that is 0) and after the last group.
void base64_encode(std::span<const uint8_t> bytes, std::string& out, int32_t line_length);
// Decodes base64 text. Characters outside the alphabet are skipped wherever
// they stand; padding does not end the decoding; a trailing group of n > 1
// values gives n - 1 bytes.
void base64_decode(std::string_view text, std::vector<uint8_t>& out);
