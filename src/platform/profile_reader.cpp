#include "platform/profile_reader.h"

#include <unistd.h>
#include <exiv2/value.hpp>
#include <mutex>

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

// The failures of files for what they hold (not of opening them, nor of
// the cache), each with the stamp the file had: a file that failed fails
// again at once, without being read, until it changes. The oldest is
// forgotten first.
class FailedFiles {
public:
    std::optional<Error> recall(const ProfileFileKind& kind, const std::string& path, bool keyed,
                                const FileStamp& stamp) {
        std::lock_guard lock(mutex_);
        for (const Failure& failure : failures_)
            if (failure.kind == &kind && failure.path == path && failure.keyed == keyed && failure.stamp == stamp)
                return failure.error;
        return std::nullopt;
    }

    Error remember(const ProfileFileKind& kind, const std::string& path, bool keyed, const FileStamp& stamp,
                   Error error) {
        std::lock_guard lock(mutex_);
        std::erase_if(failures_,
                      [&](const Failure& f) { return f.kind == &kind && f.path == path && f.keyed == keyed; });
        if (failures_.size() == capacity) failures_.erase(failures_.begin());
        failures_.push_back({&kind, path, keyed, stamp, error});
        return error;
    }

private:
    static constexpr std::size_t capacity = 64;

    struct Failure {
        const ProfileFileKind* kind;
        std::string path;
        bool keyed;
        FileStamp stamp;
        Error error;
    };

    std::mutex mutex_;
    std::vector<Failure> failures_;
};

FailedFiles& failed_files() {
    static FailedFiles files;
    return files;
}

// Error 604 with the kind's parse message and why.
Error unparsed(const ProfileFileKind& kind, const std::string& path, const std::string& why = {}) {
    return Error(604, error_message_format(kind.parse_message, path.c_str()) + (why.empty() ? "" : ": " + why));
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

        const ProfileFileKind& kind = *record.kind_;
        const bool keyed = !key.empty();
        if (const auto current = file_stamp(record.path_))
            if (auto failure = failed_files().recall(kind, record.path_, keyed, *current)) return std::move(*failure);
        FileStamp stamp;
        const auto text = read_regular_file(record.path_, &stamp, largest_profile_file);
        if (!text && stamp.size > largest_profile_file)
            return failed_files().remember(
                kind, record.path_, keyed, stamp,
                unparsed(kind, record.path_,
                         "its " + std::to_string(stamp.size) + " bytes are more than the " +
                             std::to_string(largest_profile_file) + " a profile file may hold"));
        if (!text) return Error(602, error_message_format(kind.not_found_message, record.path_.c_str()));
        if (Error error = decode(record, *text, key))
            return failed_files().remember(kind, record.path_, keyed, stamp, std::move(error));
        return keep_in_cache(record, key, stamp);
    } catch (const std::exception& error) {
        return Error(602, error.what());
    } catch (...) {
        return Error(602, "unknown");
    }
}

Error ProfileReader::parse(ProfileMeta& record, const std::string& text, const std::vector<uint8_t>& key,
                           const std::optional<FileStamp>& stamp) {
    if (Error error = decode(record, text, key)) return error;
    return keep_in_cache(record, key, stamp);
}

Error ProfileReader::decode(ProfileMeta& record, const std::string& text, const std::vector<uint8_t>& key) {
    try {
        const ProfileFileKind& kind = *record.kind_;
        if (const std::size_t nodes = xmp_node_bound(text); nodes > most_profile_nodes)
            return unparsed(kind, record.path_,
                            "it holds " + std::to_string(nodes) + " XML elements and attributes, more than the " +
                                std::to_string(most_profile_nodes) + " a profile may hold");
        auto datums = decode_xmp_packet(text);
        if (!datums) return unparsed(kind, record.path_);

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
                    return unparsed(kind, record.path_);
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
    return Error();
}

Error ProfileReader::keep_in_cache(const ProfileMeta& record, const std::vector<uint8_t>& key,
                                   const std::optional<FileStamp>& stamp) {
    if (record.cache_folder_.empty()) return Error();
    try {
        write_cache(record, key, stamp);
    } catch (const std::exception& error) {
        return Error(604, error_message_format(record.kind_->cache_message, record.path_.c_str(), error.what()));
    }
    return Error();
}

}  // namespace velotone::platform
