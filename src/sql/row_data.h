#pragma once

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "sql/statement.h"
#include "states/json_decode.h"

// The `data` column of catalogue rows: a record's JSON object as MessagePack.
namespace velotone::sql {

// The MessagePack encoding of `value` and nothing else.
Bytes encode_row_data(const nlohmann::json& value);
// Decodes a whole `data` column strictly: the bytes must hold exactly one
// MessagePack value. Empty, cut short, malformed, over-long or too deeply
// nested data (decode_msgpack) throws the JSON library's parse error, which
// makes the row a bad row.
nlohmann::json decode_row_data(const Bytes& data);

[[noreturn]] void throw_number_out_of_range(const nlohmann::json& value, const char* key);

// A JSON number as a member of type T: floating values are truncated toward
// zero, booleans read 0 and 1 where `accept_boolean`; a value of another kind
// throws the JSON library's type error and a value that T cannot hold throws
// std::out_of_range.
template <typename T>
T json_number(const nlohmann::json& value, const char* key, bool accept_boolean) {
    using limits = std::numeric_limits<T>;
    if (accept_boolean && value.is_boolean()) return T(value.get<bool>() ? 1 : 0);
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if constexpr (std::is_integral_v<T>)
            if (number > uint64_t(limits::max())) throw_number_out_of_range(value, key);
        return T(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<int64_t>();
        if constexpr (std::is_integral_v<T>)
            if (number < int64_t(limits::min()) || (number > 0 && uint64_t(number) > uint64_t(limits::max())))
                throw_number_out_of_range(value, key);
        return T(number);
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if constexpr (std::is_integral_v<T>) {
            // [min, 2^digits) holds exactly the doubles that truncate into T.
            const double truncated = std::trunc(number);
            const double upper = std::ldexp(1.0, limits::digits);
            const double lower = limits::is_signed ? -upper : 0.0;
            if (!(truncated >= lower && truncated < upper)) throw_number_out_of_range(value, key);
            return T(truncated);
        } else {
            if (std::isfinite(number) && std::fabs(number) > double(limits::max()))
                throw_number_out_of_range(value, key);
            return T(number);
        }
    }
    throw nlohmann::json::type_error::create(302, "type must be number, but is " + std::string(value.type_name()),
                                             &value);
}

}  // namespace velotone::sql
