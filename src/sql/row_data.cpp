#include "sql/row_data.h"

#include "base/error.h"

namespace velotone::sql {

Bytes encode_row_data(const nlohmann::json& value) {
    Bytes data;
    nlohmann::json::to_msgpack(value, data);
    return data;
}

nlohmann::json decode_row_data(const Bytes& data) { return decode_msgpack(data); }

void throw_number_out_of_range(const nlohmann::json& value, const char* key) {
    throw std::out_of_range(string_format("Value %s of \"%s\" is out of range", value.dump().c_str(), key));
}

}  // namespace velotone::sql
