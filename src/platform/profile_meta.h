#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/expected.h"

namespace Exiv2 {
class Value;
}

namespace velotone {

namespace platform {
struct ProfileFileKind;
class ProfileReader;
}  // namespace platform

// Deletes an XMP value, so that holders of values need not see the XMP
// library's headers (include "platform/xmp_value.h" to read a value).
struct XmpValueDeleter {
    void operator()(Exiv2::Value* value) const;
};
using XmpValuePtr = std::unique_ptr<Exiv2::Value, XmpValueDeleter>;

// Deciphered look-up-table payload: the bytes of an encoded image of one
// square colour table.
using ProfilePayload = std::vector<uint8_t>;

// The record of one profile file, shared by the film and the camera record:
// the path, the meta cache folder, the packet's datums by full key (the last
// datum of a key wins) and the deciphered payloads. A plain value: copies are
// deep.
class ProfileMeta {
public:
    ProfileMeta(const ProfileMeta& other);
    ProfileMeta& operator=(const ProfileMeta& other);
    ProfileMeta(ProfileMeta&&) noexcept;
    ProfileMeta& operator=(ProfileMeta&&) noexcept;
    ~ProfileMeta();

    const std::string& get_path() const { return path_; }
    const std::string& get_cache_folder() const { return cache_folder_; }

    // The cache folder, a "/" unless it ends with one, the kind's cache
    // prefix and the decimal string hash of the path.
    std::string cache_base_path() const;
    std::string cache_meta_path() const;

    // A clone of the value stored under the attribute prefix + name, or null.
    XmpValuePtr get_attribute(const std::string& name) const;
    // Every stored datum by its full key.
    const std::map<std::string, XmpValuePtr>& get_attributes() const { return attributes_; }

    // The path's file name without folder and last extension.
    std::string get_file_name() const;

protected:
    ProfileMeta(const platform::ProfileFileKind& kind, std::string path, std::string cache_folder);

    // Readings of an attribute's value; the fallback when it is absent.
    std::string text_attribute(const std::string& name) const;
    // The low 32 bits of the value's integer reading.
    int32_t integer_attribute(const std::string& name, int32_t fallback) const;
    float float_attribute(const std::string& name, float fallback) const;
    // True only for the text "True".
    bool flag_attribute(const std::string& name) const;
    // An ISO-8601 time in seconds since the epoch; absent: the current time.
    time_t time_attribute(const std::string& name) const;
    bool has_attribute(const std::string& name) const;

    // The cache blob of payload slot index: the base + ".clut", followed by
    // the index unless the kind has a single payload.
    std::string cache_payload_path(int32_t index) const;

    const std::vector<ProfilePayload>& payloads() const { return payloads_; }

private:
    friend class platform::ProfileReader;

    // Appends a payload, or replaces the one payload of a single-payload kind.
    void add_payload(ProfilePayload payload);

    const platform::ProfileFileKind* kind_;
    std::string path_;
    std::string cache_folder_;
    std::map<std::string, XmpValuePtr> attributes_;
    std::vector<ProfilePayload> payloads_;
};

// The reading operations of one record kind, each giving that record or the
// error; nothing is thrown.
template <typename Record>
class ProfileFile : public ProfileMeta {
public:
    // Reads the file through its meta cache in cache_folder when one is
    // given (the folder must be writable for the cache to be used), or
    // parses it and rewrites the cache. Errors: 602 the file cannot be
    // opened (or any library exception), 604 the packet does not parse or a
    // payload is damaged, or the cache could not be written.
    static Expected<Record> load(const std::string& path, const std::vector<uint8_t>& key,
                                 const std::string& cache_folder = {}, bool rebuild_cache = false);
    // load without a key and without a cache: the payloads stay attributes
    // holding their base64 text.
    static Expected<Record> open(const std::string& path);
    static Expected<Record> parse(const std::string& text, const std::vector<uint8_t>& key = {},
                                  const std::string& path = {}, const std::string& cache_folder = {});

protected:
    using ProfileMeta::ProfileMeta;
};

}  // namespace velotone
