/*
 * Converts a catalogue item to and from its JSON object and prints it for diagnosis. Reading goes
 * key by key through small helpers that decide whether a key may be absent and how its value is
 * checked, and it reports bad input by throwing. Writing stores every member, so an item survives
 * a round trip, including an expand_mode that is still negative.
 */
#include "film/profile.h"

#include "base/error.h"
#include "sql/row_data.h"

namespace velotone::platform::film {

namespace {

using nlohmann::json;

// Strings and booleans use the library's get, which throws on a different JSON type. Numbers take
// a checked path, because get would narrow them with a plain cast: 4294967296 read into a uint32_t
// would become 0.
template <typename T>
void read_value(const json& element, const char* key, T& member) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool>)
        member = element.get<T>();
    else
        member = sql::json_number<T>(element, key, false);
}

template <typename T>
void required(const json& object, const char* key, T& member) {
    read_value(object.at(key), key, member);
}

// Absent keys leave the member as it was. A key that is present with null is still read, and for a
// string or boolean member that throws.
template <typename T>
void optional(const json& object, const char* key, T& member) {
    if (object.contains(key)) read_value(object.at(key), key, member);
}

}  // namespace

Profile::Profile(const json& value) { from_json(value); }

void Profile::to_json(json& value) const {
    // Drops keys left from earlier use. A null value stays null here and becomes an object at the
    // first keyed assignment.
    value.clear();
    value["id"] = id;
    value["url"] = url;
    value["file_size"] = file_size;
    value["revision"] = revision;
    value["updated_at"] = updated_at;
    value["local_path"] = local_path;
    value["caption"] = caption;
    value["description"] = description;
    value["author"] = author;
    value["maintainer"] = maintainer;
    value["tags"] = tags;
    value["is_published"] = is_published;
    value["is_photo_enabled"] = is_photo_enabled;
    value["is_video_enabled"] = is_video_enabled;
    value["download_count"] = download_count;
    value["datetime"] = datetime;
    value["ISO_index"] = ISO_index;
    value["expand_mode"] = expand_mode;
    // Widening a float to double is exact, so 0.1f is stored as about 0.100000001490116 and
    // narrows back to the same float.
    value["expand_impact"] = double(expand_impact);
    value["color_type"] = color_type;
    value["film_type"] = film_type;
    value["exports"] = {{"count", exports.count}, {"files", exports.files}};
}

void Profile::from_json(const json& value) {
    required(value, "id", id);
    required(value, "author", author);
    required(value, "caption", caption);
    required(value, "maintainer", maintainer);
    required(value, "revision", revision);
    required(value, "url", url);
    required(value, "file_size", file_size);
    optional(value, "download_count", download_count);
    if (value.contains("exports")) {
        const json& object = value.at("exports");
        // contains() answers false on anything but an object, so without this check an "exports"
        // of 5 would pass unnoticed with both counts unchanged.
        if (!object.is_object())
            throw json::type_error::create(302, "type must be object, but is " + std::string(object.type_name()),
                                           &object);
        optional(object, "count", exports.count);
        optional(object, "files", exports.files);
    }
    optional(value, "updated_at", updated_at);
    required(value, "datetime", datetime);
    optional(value, "description", description);
    optional(value, "tags", tags);
    // Other optional members keep their old value when the key is absent. The path is cleared
    // first so that a reused object cannot keep the file of the item it held before.
    local_path.clear();
    optional(value, "local_path", local_path);
    optional(value, "is_published", is_published);
    optional(value, "is_photo_enabled", is_photo_enabled);
    optional(value, "is_video_enabled", is_video_enabled);
    optional(value, "ISO_index", ISO_index);
    optional(value, "expand_mode", expand_mode);
    optional(value, "expand_impact", expand_impact);
    optional(value, "color_type", color_type);
    optional(value, "film_type", film_type);
}

std::string Profile::print() const {
    std::string text;
    const auto line = [&](const char* label, const std::string& value) {
        // Labels are padded to 17 characters so the colons line up. The value is appended outside
        // the format call, so its text is never taken as a format.
        text += string_format("%-17s: ", label) + value + "\n";
    };
    line("id", id);
    line("revision", std::to_string(revision));
    line("url", url);
    line("caption", caption);
    line("local_path", local_path);
    line("ISO_index", std::to_string(ISO_index));
    line("expand_mode", std::to_string(expand_mode));
    line("expand_impact", string_format("%.6f", double(expand_impact)));
    line("file_size", std::to_string(file_size));
    line("is_video_enabled", is_video_enabled ? "1" : "0");
    line("is_photo_enabled", is_photo_enabled ? "1" : "0");
    line("color_type", std::to_string(color_type));
    line("film_type", std::to_string(film_type));
    line("developing count", std::to_string(exports.count));
    line("developing files", std::to_string(exports.files));
    return text;
}

}  // namespace velotone::platform::film
