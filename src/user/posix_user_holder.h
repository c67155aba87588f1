#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "base/error.h"
#include "base/expected.h"
#include "platform/preferences_file.h"

namespace velotone::platform {

namespace posix {

// The user's identity and container folder on a POSIX desktop, and the
// preferences file in that folder:
// - user name: the login name of the process's user (getpwuid);
// - full name: that user's GECOS field up to its first comma;
// - application folder: $XDG_DATA_HOME when it is an absolute path, else
//   $HOME/.local/share (the home folder from the user database when HOME is
//   unset or empty);
// - container folder: application folder + "/" + container name;
// - preferences path: container folder + "/preferences.json".
// The strings are fixed at construction. Building the holder creates no
// folder; it copies the preferences of an older container (migrate) when
// `old_container_name` is not empty and this container has none yet.
class UserHolder {
public:
    UserHolder(const std::string& container_name, const std::string& old_container_name, bool read_only);
    virtual ~UserHolder() = default;
    UserHolder(const UserHolder&) = delete;
    UserHolder& operator=(const UserHolder&) = delete;

    virtual const std::string& get_container_name() const { return container_name_; }
    virtual const std::string& get_user_name() const { return user_name_; }
    virtual const std::string& get_full_user_name() const { return full_user_name_; }
    virtual const std::string& get_container_dir() const { return container_dir_; }
    virtual const std::string& get_preferences_path() const { return preferences_.path(); }
    virtual Expected<nlohmann::json> get_preference(const std::string& key) const;
    // gethostname, asked on every call.
    virtual std::string get_host_name() const;
    // "Linux " followed by the kernel release, asked on every call.
    virtual std::string get_os_description() const;
    virtual Error set_preference(const nlohmann::json& value, const std::string& key);
    virtual Error check_preferences() const;

private:
    std::string container_name_;
    std::string user_name_;
    std::string full_user_name_;
    std::string container_dir_;
    PreferencesFile preferences_;
};

}  // namespace posix

namespace impl {

// The user holder of this platform.
class UserHolder : public posix::UserHolder {
public:
    using posix::UserHolder::UserHolder;
};

}  // namespace impl

}  // namespace velotone::platform
