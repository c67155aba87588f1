#include "platform/profile_meta.h"

#include <exiv2/value.hpp>

#include "base/string_hash.h"
#include "base/utility.h"
#include "platform/profile_file_kind.h"

namespace velotone {

void XmpValueDeleter::operator()(Exiv2::Value* value) const { delete value; }

namespace {

XmpValuePtr clone_value(const Exiv2::Value& value) { return XmpValuePtr(value.clone().release()); }

std::map<std::string, XmpValuePtr> clone_attributes(const std::map<std::string, XmpValuePtr>& attributes) {
    std::map<std::string, XmpValuePtr> copy;
    for (const auto& [key, value] : attributes) copy.emplace(key, value ? clone_value(*value) : nullptr);
    return copy;
}

}  // namespace

ProfileMeta::ProfileMeta(const platform::ProfileFileKind& kind, std::string path, std::string cache_folder)
    : kind_(&kind),
      path_(std::move(path)),
      cache_folder_(std::move(cache_folder)),
      payloads_(kind.single_payload ? 1 : 0) {}

ProfileMeta::ProfileMeta(const ProfileMeta& other)
    : kind_(other.kind_),
      path_(other.path_),
      cache_folder_(other.cache_folder_),
      attributes_(clone_attributes(other.attributes_)),
      payloads_(other.payloads_) {}

ProfileMeta& ProfileMeta::operator=(const ProfileMeta& other) {
    if (this != &other) *this = ProfileMeta(other);
    return *this;
}

ProfileMeta::ProfileMeta(ProfileMeta&&) noexcept = default;
ProfileMeta& ProfileMeta::operator=(ProfileMeta&&) noexcept = default;
ProfileMeta::~ProfileMeta() = default;

std::string ProfileMeta::cache_base_path() const {
    std::string base = cache_folder_;
    if (base.empty() || base.back() != '/') base += '/';
    base += kind_->cache_prefix;
    base += std::to_string(string_hash(path_));
    return base;
}

std::string ProfileMeta::cache_meta_path() const { return cache_base_path() + ".meta"; }

std::string ProfileMeta::cache_payload_path(int32_t index) const {
    return cache_base_path() + ".clut" + (kind_->single_payload ? std::string() : std::to_string(index));
}

XmpValuePtr ProfileMeta::get_attribute(const std::string& name) const {
    std::string key(kind_->attribute_prefix);
    key += name;
    const auto found = attributes_.find(key);
    if (found == attributes_.end() || !found->second) return nullptr;
    return clone_value(*found->second);
}

bool ProfileMeta::has_attribute(const std::string& name) const { return get_attribute(name) != nullptr; }

std::string ProfileMeta::text_attribute(const std::string& name) const {
    const auto value = get_attribute(name);
    return value ? value->toString() : std::string();
}

int32_t ProfileMeta::integer_attribute(const std::string& name, int32_t fallback) const {
    const auto value = get_attribute(name);
    return value ? int32_t(int64_t(value->toLong())) : fallback;
}

float ProfileMeta::float_attribute(const std::string& name, float fallback) const {
    const auto value = get_attribute(name);
    return value ? value->toFloat() : fallback;
}

bool ProfileMeta::flag_attribute(const std::string& name) const {
    const auto value = get_attribute(name);
    return value && value->toString() == "True";
}

time_t ProfileMeta::time_attribute(const std::string& name) const {
    const auto value = get_attribute(name);
    return value ? parse_iso8601_time(value->toString()) : std::time(nullptr);
}

void ProfileMeta::add_payload(ProfilePayload payload) {
    if (kind_->single_payload)
        payloads_.front() = std::move(payload);
    else
        payloads_.push_back(std::move(payload));
}

std::string ProfileMeta::get_file_name() const { return path_strip_extension(path_basename(path_)); }

}  // namespace velotone
