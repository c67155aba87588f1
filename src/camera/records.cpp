#include "camera/records.h"

#include "sql/row_data.h"

namespace velotone::platform::camera {

namespace {

using nlohmann::json;

// Reads `key` into `member` when the object holds it. Strings, string lists
// and flags must have their own JSON kind; numbers accept any number or a
// boolean and must fit the member.
void read(const json& object, const char* key, std::string& member) {
    if (object.count(key)) member = object.at(key).get<std::string>();
}

void read(const json& object, const char* key, std::vector<std::string>& member) {
    if (object.count(key)) member = object.at(key).get<std::vector<std::string>>();
}

void read(const json& object, const char* key, bool& member) {
    if (object.count(key)) member = object.at(key).get<bool>();
}

template <typename Number>
    requires std::is_arithmetic_v<Number>
void read(const json& object, const char* key, Number& member) {
    if (object.count(key)) member = sql::json_number<Number>(object.at(key), key, true);
}

// Empties the target, which must be null or an object; writing a member into
// any other kind throws the JSON library's type error.
json& emptied(json& value) {
    value.clear();
    return value;
}

template <typename Record>
void read_list(const json& object, const char* key, std::vector<Record>& list) {
    if (!object.count(key)) return;
    // Iterates as the JSON library does: array elements, object member values
    // in key order, nothing for null, any other value once.
    for (const auto& element : object.at(key)) list.emplace_back(element);
}

template <typename Record>
json write_list(const std::vector<Record>& list) {
    json array = json::array();
    for (const auto& record : list) {
        json element;
        record.to_json(element);
        array.push_back(std::move(element));
    }
    return array;
}

}  // namespace

Vendor::Vendor(const json& value) {
    if (!value.is_object()) return;
    read(value, "id", id);
    read(value, "name", name);
    read(value, "caption", caption);
    read(value, "description", description);
}

void Vendor::to_json(json& value) const {
    json& object = emptied(value);
    object["id"] = id;
    object["name"] = name;
    object["caption"] = caption;
    object["description"] = description;
}

Model::Model(const json& value) {
    if (!value.is_object()) return;
    read(value, "id", id);
    read(value, "name", name);
    read(value, "caption", caption);
    read(value, "description", description);
    read(value, "formats", formats);
    read(value, "vendor_id", vendor_id);
}

void Model::to_json(json& value) const {
    json& object = emptied(value);
    object["id"] = id;
    object["name"] = name;
    object["caption"] = caption;
    object["description"] = description;
    object["formats"] = formats;
    object["vendor_id"] = vendor_id;
}

Format::Format(const json& value) {
    if (!value.is_object()) return;
    read(value, "id", id);
    read(value, "revision", revision);
    read(value, "vendor_id", vendor_id);
    read(value, "types", types);
    read(value, "name", name);
    read(value, "description", description);
}

void Format::to_json(json& value) const {
    json& object = emptied(value);
    object["id"] = id;
    object["revision"] = revision;
    object["vendor_id"] = vendor_id;
    object["types"] = types;
    object["name"] = name;
    object["description"] = description;
}

Profile::Profile(const json& value) {
    if (!value.is_object()) return;
    read(value, "id", id);
    read(value, "caption", caption);
    read(value, "description", description);
    read(value, "url", url);
    read(value, "revision", revision);
    read(value, "file_size", file_size);
    read(value, "updated_at", updated_at);
    read(value, "local_path", local_path);
    read(value, "is_photo_enabled", is_photo_enabled);
    read(value, "is_published", is_published);
    read(value, "is_video_enabled", is_video_enabled);
    read(value, "vendor_id", vendor_id);
    read(value, "model_id", model_id);
    read(value, "format_id", format_id);
    read(value, "author", author);
    read(value, "maintainer", maintainer);
    read(value, "tags", tags);
}

void Profile::to_json(json& value) const {
    json& object = emptied(value);
    object["id"] = id;
    object["url"] = url;
    object["file_size"] = file_size;
    object["revision"] = revision;
    object["updated_at"] = updated_at;
    object["local_path"] = local_path;
    object["caption"] = caption;
    object["description"] = description;
    object["author"] = author;
    object["maintainer"] = maintainer;
    object["tags"] = tags;
    object["is_published"] = is_published;
    object["is_photo_enabled"] = is_photo_enabled;
    object["is_video_enabled"] = is_video_enabled;
    object["vendor_id"] = vendor_id;
    object["model_id"] = model_id;
    object["format_id"] = format_id;
}

Catalogue::Catalogue(const json& value) {
    if (!value.is_object()) return;
    read_list(value, "camera_formats", camera_formats);
    read_list(value, "camera_models", camera_models);
    read_list(value, "camera_vendors", camera_vendors);
}

void Catalogue::to_json(json& value) const {
    json& object = emptied(value);
    object["camera_vendors"] = write_list(camera_vendors);
    object["camera_models"] = write_list(camera_models);
    object["camera_formats"] = write_list(camera_formats);
}

}  // namespace velotone::platform::camera
