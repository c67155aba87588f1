// Feeds arbitrary bytes to the decoders of catalogue rows' `data` column:
// the first byte chooses the record (film item, camera vendor, model, format
// or profile), the rest is the column. Every input must decode or fail with
// the JSON library's error or a range error, never crash; a record that
// decodes must encode and decode again to the same JSON.

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "camera/records.h"
#include "camera/rows.h"
#include "film/rows.h"
#include "sql/row_data.h"

namespace {

using velotone::sql::Bytes;

template <typename Record>
nlohmann::json written(const Record& record) {
    nlohmann::json value;
    record.to_json(value);
    return value;
}

template <typename Record, typename Decode>
void check(const Bytes& data, const Decode& decode) {
    Record record;
    try {
        record = decode(data);
    } catch (const nlohmann::json::exception&) {
        return;
    } catch (const std::out_of_range&) {
        return;
    }
    // Bytes, not JSON values, are compared: a stored NaN never equals itself.
    const Bytes encoded = velotone::sql::encode_row_data(written(record));
    if (velotone::sql::encode_row_data(written(decode(encoded))) != encoded) std::abort();
}

template <typename Record>
Record camera_record(const Bytes& data) {
    return velotone::platform::camera::decode_record<Record>(data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
    if (size == 0) return 0;
    const Bytes data(input + 1, input + size);
    namespace camera = velotone::platform::camera;
    switch (input[0] % 5) {
        case 0:
            check<velotone::platform::film::Profile>(data, velotone::platform::film::decode_item);
            break;
        case 1:
            check<camera::Vendor>(data, camera_record<camera::Vendor>);
            break;
        case 2:
            check<camera::Model>(data, camera_record<camera::Model>);
            break;
        case 3:
            check<camera::Format>(data, camera_record<camera::Format>);
            break;
        default:
            check<camera::Profile>(data, camera_record<camera::Profile>);
            break;
    }
    return 0;
}
