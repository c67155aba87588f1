// The meta cache of a profile file: a JSON document with the attributes,
// the payload count and the profile file's stamp, and one enciphered blob
// per payload, each blob checked against the hash that the document keeps.

#include <exiv2/value.hpp>
#include <nlohmann/json.hpp>

#include "base/string_hash.h"
#include "platform/blowfish.h"
#include "platform/profile_file_kind.h"
#include "platform/profile_reader.h"
#include "platform/replace_file.h"
#include "states/json_decode.h"

namespace velotone::platform {

namespace {

using nlohmann::json;

constexpr const char* meta_key = "meta";
constexpr const char* lut_count_key = "lut_count";
// Beyond the attributes and the count: the stamp of the profile file the
// cache was made from and the hash of every blob. Readers that do not know
// them pass them over.
constexpr const char* file_size_key = "file_size";
constexpr const char* file_modified_key = "file_modified_ns";
constexpr const char* lut_hashes_key = "lut_hashes";

uint64_t bytes_hash(const std::vector<uint8_t>& bytes) {
    return string_hash({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

std::optional<std::vector<uint8_t>> read_blob(const std::string& path) {
    const auto bytes = read_regular_file(path);
    if (!bytes) return std::nullopt;
    return std::vector<uint8_t>(bytes->begin(), bytes->end());
}

// The cache belongs to the profile file as it is now. A file that is gone
// leaves the cache in use.
bool made_from_current_file(const json& document, const std::string& path) {
    const auto size = document.find(file_size_key);
    const auto modified = document.find(file_modified_key);
    if (size == document.end() || !size->is_number_unsigned() || modified == document.end() ||
        !modified->is_number_integer())
        return false;
    const auto stamp = file_stamp(path);
    return !stamp || (stamp->size == size->get<uint64_t>() && stamp->modified_ns == modified->get<int64_t>());
}

// The number of blobs the document announces: "lut_count" from 1 to the
// kind's number of payload indexes, or the one blob of a single-payload kind.
std::optional<std::size_t> blob_count(const json& document, const ProfileFileKind& kind) {
    if (kind.single_payload) return 1;
    const auto count = document.find(lut_count_key);
    if (count == document.end() || !count->is_number_integer()) return std::nullopt;
    const int64_t value = count->get<int64_t>();
    if (value < 1 || value > kind.payload_indexes) return std::nullopt;
    return std::size_t(value);
}

}  // namespace

bool ProfileReader::restore_from_cache(ProfileMeta& record, const std::vector<uint8_t>& key) {
    // A cache is only a copy: whatever goes wrong in it (a document that
    // does not parse or nests too deep, a text value the XMP library throws
    // on) sends the load back to the profile file.
    try {
        return read_cache(record, key);
    } catch (const std::exception&) {
        return false;
    }
}

bool ProfileReader::read_cache(ProfileMeta& record, const std::vector<uint8_t>& key) {
    const auto text = read_regular_file(record.cache_meta_path());
    if (!text) return false;
    const json document = parse_json(*text);
    if (!document.is_object() || !made_from_current_file(document, record.path_)) return false;

    const ProfileFileKind& kind = *record.kind_;
    const auto count = blob_count(document, kind);
    const auto hashes = document.find(lut_hashes_key);
    if (!count || hashes == document.end() || !hashes->is_array() || hashes->size() != *count) return false;

    ProfileMeta restored(kind, record.path_, record.cache_folder_);
    const std::vector<uint8_t> blob_key = cipher_key(key);
    for (std::size_t i = 0; i < *count; ++i) {
        const auto blob = read_blob(record.cache_payload_path(int32_t(i)));
        const json& hash = (*hashes)[i];
        if (!blob || !hash.is_number_unsigned() || hash.get<uint64_t>() != bytes_hash(*blob)) return false;
        ProfilePayload payload;
        Blowfish(blob_key).decrypt(*blob, payload);
        if (payload.empty()) return false;
        restored.add_payload(std::move(payload));
    }

    // Every attribute comes back as plain text holding the text form that
    // was written, whatever its type was in the file.
    const auto meta = document.find(meta_key);
    if (meta == document.end() || !meta->is_array()) return false;
    for (const json& element : *meta) {
        if (!element.is_object()) return false;
        const auto datum_key = element.find("key");
        const auto value_text = element.find("value");
        if (datum_key == element.end() || !datum_key->is_string() || value_text == element.end() ||
            !value_text->is_string())
            return false;
        auto value = Exiv2::Value::create(Exiv2::xmpText);
        value->read(value_text->get<std::string>());
        restored.attributes_.insert_or_assign(datum_key->get<std::string>(), XmpValuePtr(value.release()));
    }

    record = std::move(restored);
    return true;
}

void ProfileReader::write_cache(const ProfileMeta& record, const std::vector<uint8_t>& key,
                                const std::optional<FileStamp>& stamp) {
    json meta = json::array();
    for (const auto& [datum_key, value] : record.attributes_)
        meta.push_back({{"key", datum_key},
                        {"type_id", unsigned(value ? value->typeId() : Exiv2::xmpText)},
                        {"value", value ? value->toString() : std::string()}});

    json document = json::object();
    document[meta_key] = std::move(meta);
    if (!record.kind_->single_payload) document[lut_count_key] = record.payloads_.size();
    if (stamp) {
        document[file_size_key] = stamp->size;
        document[file_modified_key] = stamp->modified_ns;
    }

    // Each blob with a fresh cipher, so that each deciphers on its own.
    const std::vector<uint8_t> blob_key = cipher_key(key);
    std::vector<std::vector<uint8_t>> blobs(record.payloads_.size());
    json hashes = json::array();
    for (std::size_t i = 0; i < blobs.size(); ++i) {
        Blowfish(blob_key).encrypt(record.payloads_[i], blobs[i]);
        hashes.push_back(bytes_hash(blobs[i]));
    }
    document[lut_hashes_key] = std::move(hashes);
    // Serialised before any file is touched: a text the JSON writer rejects
    // leaves the old cache as it was.
    const std::string text = document.dump();

    // Blobs first, the document last: a document on disk always describes
    // blobs that are complete.
    for (std::size_t i = 0; i < blobs.size(); ++i)
        if (replace_file(record.cache_payload_path(int32_t(i)), blobs[i])) return;
    replace_file(record.cache_meta_path(), std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace velotone::platform
