#include "camera/records.h"

#include <variant>

#include "sql/row_data.h"

namespace velotone::platform::camera {

namespace {

using nlohmann::json;

// A record member under its JSON key. Strings, string lists and flags must
// have their own JSON kind; numbers accept any number or a boolean and must
// fit the member.
template <typename Record>
using Member = std::variant<std::string Record::*, std::vector<std::string> Record::*, bool Record::*,
                            int32_t Record::*, int64_t Record::*, uint64_t Record::*>;

template <typename Record>
struct Field {
    const char* key;
    Member<Record> member;
};

// Reads each key the object holds, in the order of `fields` (which decides
// which faulty key is reported first); other keys are ignored.
template <typename Record, std::size_t N>
void read_fields(const json& value, Record& record, const Field<Record> (&fields)[N]) {
    if (!value.is_object()) return;
    for (const Field<Record>& field : fields) {
        const char* key = field.key;
        if (!value.count(key)) continue;
        const json& element = value.at(key);
        std::visit(
            [&](auto pointer) {
                auto& target = record.*pointer;
                using Type = std::remove_cvref_t<decltype(target)>;
                if constexpr (std::is_arithmetic_v<Type> && !std::is_same_v<Type, bool>)
                    target = sql::json_number<Type>(element, key, true);
                else
                    target = element.template get<Type>();
            },
            field.member);
    }
}

// Empties the target, which must be null or an object (writing a member into
// any other kind throws the JSON library's type error), then sets every key.
template <typename Record, std::size_t N>
void write_fields(json& value, const Record& record, const Field<Record> (&fields)[N]) {
    value.clear();
    for (const Field<Record>& field : fields)
        std::visit([&](auto pointer) { value[field.key] = record.*pointer; }, field.member);
}

const Field<Vendor> vendor_fields[] = {
    {"id", &Vendor::id}, {"name", &Vendor::name}, {"caption", &Vendor::caption}, {"description", &Vendor::description}};

const Field<Model> model_fields[] = {{"id", &Model::id},           {"name", &Model::name},
                                     {"caption", &Model::caption}, {"description", &Model::description},
                                     {"formats", &Model::formats}, {"vendor_id", &Model::vendor_id}};

const Field<Format> format_fields[] = {
    {"id", &Format::id},       {"revision", &Format::revision}, {"vendor_id", &Format::vendor_id},
    {"types", &Format::types}, {"name", &Format::name},         {"description", &Format::description}};

const Field<Profile> profile_fields[] = {{"id", &Profile::id},
                                         {"caption", &Profile::caption},
                                         {"description", &Profile::description},
                                         {"url", &Profile::url},
                                         {"revision", &Profile::revision},
                                         {"file_size", &Profile::file_size},
                                         {"updated_at", &Profile::updated_at},
                                         {"local_path", &Profile::local_path},
                                         {"is_photo_enabled", &Profile::is_photo_enabled},
                                         {"is_published", &Profile::is_published},
                                         {"is_video_enabled", &Profile::is_video_enabled},
                                         {"vendor_id", &Profile::vendor_id},
                                         {"model_id", &Profile::model_id},
                                         {"format_id", &Profile::format_id},
                                         {"author", &Profile::author},
                                         {"maintainer", &Profile::maintainer},
                                         {"tags", &Profile::tags}};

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

Vendor::Vendor(const json& value) { read_fields(value, *this, vendor_fields); }
void Vendor::to_json(json& value) const { write_fields(value, *this, vendor_fields); }

Model::Model(const json& value) { read_fields(value, *this, model_fields); }
void Model::to_json(json& value) const { write_fields(value, *this, model_fields); }

Format::Format(const json& value) { read_fields(value, *this, format_fields); }
void Format::to_json(json& value) const { write_fields(value, *this, format_fields); }

Profile::Profile(const json& value) { read_fields(value, *this, profile_fields); }
void Profile::to_json(json& value) const { write_fields(value, *this, profile_fields); }

Catalogue::Catalogue(const json& value) {
    if (!value.is_object()) return;
    read_list(value, "camera_formats", camera_formats);
    read_list(value, "camera_models", camera_models);
    read_list(value, "camera_vendors", camera_vendors);
}

void Catalogue::to_json(json& value) const {
    value.clear();
    value["camera_vendors"] = write_list(camera_vendors);
    value["camera_models"] = write_list(camera_models);
    value["camera_formats"] = write_list(camera_formats);
}

}  // namespace velotone::platform::camera
