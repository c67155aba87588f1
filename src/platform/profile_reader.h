#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/file_io.h"
#include "platform/profile_meta.h"

namespace velotone::platform {

// The reading steps shared by the film and the camera record. Each fills a
// record that was made with its kind, path and cache folder, and reports
// failures in its result; nothing is thrown.
class ProfileReader {
public:
    // A profile holds a few dozen attributes and up to three payloads, each
    // the encoded image of one square table: a profile file larger than
    // this is refused (604) before it is read, a packet of more XML elements
    // and attributes before it is decoded.
    static constexpr uint64_t largest_profile_file = uint64_t(128) << 20;
    static constexpr std::size_t most_profile_nodes = 2048;

    // From the meta cache when it is usable (and not to be rebuilt), else
    // from the profile file, which rewrites the cache. A file refused for
    // what it holds is refused again, without being read, until its size
    // or modification time changes.
    static Error load(ProfileMeta& record, const std::vector<uint8_t>& key, bool rebuild_cache);
    // From packet text; writes the meta cache when the record has a cache
    // folder. stamp: the profile file the text came from.
    static Error parse(ProfileMeta& record, const std::string& text, const std::vector<uint8_t>& key,
                       const std::optional<FileStamp>& stamp);

private:
    // The record's attributes and payloads from packet text, within the
    // bounds above.
    static Error decode(ProfileMeta& record, const std::string& text, const std::vector<uint8_t>& key);
    // Writes the meta cache when the record has a cache folder.
    static Error keep_in_cache(const ProfileMeta& record, const std::vector<uint8_t>& key,
                               const std::optional<FileStamp>& stamp);
    // Fills the record from its meta cache; false, with the record as it
    // was, when the cache is missing, damaged, stale or holds an empty
    // payload.
    static bool restore_from_cache(ProfileMeta& record, const std::vector<uint8_t>& key);
    // restore_from_cache's checks and reading; may throw.
    static bool read_cache(ProfileMeta& record, const std::vector<uint8_t>& key);
    // Writes the blobs and then the meta document, each replacing its file
    // at once. Files that cannot be written are skipped silently; an
    // exception (an attribute text the JSON writer rejects) is passed on.
    static void write_cache(const ProfileMeta& record, const std::vector<uint8_t>& key,
                            const std::optional<FileStamp>& stamp);
};

// The key the payloads are enciphered with: an empty key stands for eight
// zero bytes.
std::vector<uint8_t> cipher_key(const std::vector<uint8_t>& key);

}  // namespace velotone::platform
