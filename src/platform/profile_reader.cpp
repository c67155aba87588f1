#include "platform/profile_reader.h"

#include <exiv2/value.hpp>
#include <unistd.h>

#include "base/base64.h"
#include "base/utility.h"
#include "platform/blowfish.h"
#include "platform/profile_file_kind.h"
#include "platform/xmp_toolkit.h"

namespace velotone::platform {

namespace {

// Both kinds keep their payloads under the ".mlut" spelling of the list.
constexpr std::string_view payload_list_prefix = "Xmp.Velotone.mlutClutList.undo[1]/rdf:clutList[";

// Whether a datum key is the list prefix + "clutList[" + i + "]" for an i
// from 1 to payload_indexes.
bool is_payload_key(std::string_view key, int payload_indexes) {
    if (!key.starts_with(payload_list_prefix)) return false;
    key.remove_prefix(payload_list_prefix.size());
    for (int index = 1; index <= payload_indexes; ++index)
        if (key == std::to_string(index) + "]") return true;
    return false;
}

}  // namespace

std::vector<uint8_t> cipher_key(const std::vector<uint8_t>& key) {
    return key.empty() ? std::vector<uint8_t>(Blowfish::block_size, 0) : key;
}

Error ProfileReader::load(ProfileMeta& record, const std::vector<uint8_t>& key, bool rebuild_cache) {
    try {
        const std::string& cache_folder = record.cache_folder_;
        if (!rebuild_cache && !cache_folder.empty() && !check_file_access(cache_folder, W_OK) &&
            restore_from_cache(record, key))
            return Error();

        FileStamp stamp;
        const auto text = read_regular_file(record.path_, &stamp);
        if (!text) return Error(602, error_message_format(record.kind_->not_found_message, record.path_.c_str()));
        return parse(record, *text, key, stamp);
    } catch (const std::exception& error) {
        return Error(602, error.what());
    } catch (...) {
        return Error(602, "unknown");
    }
}

Error ProfileReader::parse(ProfileMeta& record, const std::string& text, const std::vector<uint8_t>& key,
                           const std::optional<FileStamp>& stamp) {
    try {
        const ProfileFileKind& kind = *record.kind_;
        auto datums = decode_xmp_packet(text);
        if (!datums) return Error(604, error_message_format(kind.parse_message, record.path_.c_str()));

        // One cipher for the whole file: the chain runs on from one payload
        // to the next, in the order the datums arrive.
        Blowfish cipher(cipher_key(key));
        for (auto& datum : *datums) {
            if (!key.empty() && is_payload_key(datum.key, kind.payload_indexes)) {
                std::vector<uint8_t> ciphertext;
                base64_decode(datum.value ? datum.value->toString() : std::string(), ciphertext);
                // Only whole blocks can be what a writer enciphered; anything
                // else is a damaged file, and deciphering on would also
                // garble every payload after it.
                if (ciphertext.empty() || ciphertext.size() % Blowfish::block_size != 0)
                    return Error(604, error_message_format(kind.parse_message, record.path_.c_str()));
                ProfilePayload payload;
                cipher.decrypt(ciphertext, payload);
                record.add_payload(std::move(payload));
                continue;
            }
            record.attributes_.insert_or_assign(std::move(datum.key), std::move(datum.value));
        }
    } catch (const std::exception& error) {
        return Error(602, error.what());
    }

    if (!record.cache_folder_.empty()) {
        try {
            write_cache(record, key, stamp);
        } catch (const std::exception& error) {
            return Error(604, error_message_format(record.kind_->cache_message, record.path_.c_str(), error.what()));
        }
    }
    return Error();
}

}  // namespace velotone::platform
