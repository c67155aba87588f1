#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velotone {

// The deepest nesting of arrays and objects a decoded document may have.
// The system's records, caches and preferences nest a few levels. The JSON
// library's MessagePack reader recurses once per level, so a file of nested
// arrays (a damaged or hostile one) would otherwise run the stack out.
inline constexpr std::size_t json_nesting_limit = 32;

// The one MessagePack value that `bytes` hold: bytes left over are an error.
// Empty, cut short, malformed, over-long or too deeply nested input throws
// the JSON library's parse error.
nlohmann::json decode_msgpack(const std::vector<uint8_t>& bytes);

// The value of a JSON text, which must hold nothing else; errors as for
// decode_msgpack.
nlohmann::json parse_json(std::string_view text);

}  // namespace velotone
