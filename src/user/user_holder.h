#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "base/error.h"
#include "base/expected.h"

namespace velotone::platform {

namespace impl {
class UserHolder;
}

// Bits of the flags word of a user container.
namespace user_flags {
constexpr uint32_t read_only_preferences = 2;       // set_preference is refused; the holder is read-only
constexpr uint32_t read_only_film_catalogues = 4;   // the film and print catalogues are opened read-only
constexpr uint32_t read_only_camera_catalogue = 8;  // the camera catalogue is opened read-only
}  // namespace user_flags

// The platform-neutral handle of the user's identity, container folder and
// preferences: forwards every operation to the platform's holder, and
// refuses preference writes itself when the preferences are read-only
// (604 "Preference db is read only"). Always made through make-shared.
class UserHolder : public std::enable_shared_from_this<UserHolder> {
public:
    UserHolder(const std::string& container_name, const std::string& old_container_name, uint32_t flags);
    virtual ~UserHolder();
    UserHolder(const UserHolder&) = delete;
    UserHolder& operator=(const UserHolder&) = delete;

    virtual const std::string& get_container_name() const;
    virtual const std::string& get_user_name() const;
    virtual const std::string& get_full_user_name() const;
    // The container folder, without a trailing "/".
    virtual const std::string& get_container_dir() const;
    virtual const std::string& get_preferences_path() const;
    // The stored value of `key`, null when there is none.
    virtual Expected<nlohmann::json> get_preference(const std::string& key) const;
    virtual std::string get_host_name() const;
    virtual std::string get_os_description() const;
    virtual Error set_preference(const nlohmann::json& value, const std::string& key);
    virtual Error check_preferences() const;

    uint32_t get_flags() const { return flags_; }

private:
    uint32_t flags_;
    std::shared_ptr<impl::UserHolder> holder_;
};

}  // namespace velotone::platform
