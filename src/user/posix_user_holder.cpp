/*
 * Looks up the process's user in the system user database and the data folder in the environment,
 * then joins these into the strings a UserHolder keeps. The lookups are free functions that give
 * empty strings when nothing is found. Preference calls pass straight to the preferences file
 * object, while the host name and the kernel release are read from the system per call.
 */
#include "user/posix_user_holder.h"

#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <vector>

namespace velotone::platform::posix {

namespace {

struct Account {
    std::string login;
    std::string full_name;
    std::string home;
};

Account account_of_process() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no fixed limit, hence the fallback size.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // ERANGE means the buffer was too small for the entry, so it is doubled and the lookup
    // repeated, for instance 1024, then 2048 bytes.
    while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    // A user without a database entry leaves found null even though the call succeeds; the Account
    // is then all empty strings.
    if (!found) return {};
    // The entry's pointers lead into buffer, so the texts must be copied into strings before this
    // function returns. Without a comma, find gives npos and substr keeps the whole field.
    const std::string gecos = entry.pw_gecos ? entry.pw_gecos : "";
    return {entry.pw_name ? entry.pw_name : "", gecos.substr(0, gecos.find(',')), entry.pw_dir ? entry.pw_dir : ""};
}

std::string environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The folder for the user's application data, by the XDG base directory
// rules: relative values of XDG_DATA_HOME are ignored.
std::string application_folder() {
    const std::string data_home = environment_value("XDG_DATA_HOME");
    if (!data_home.empty() && data_home.front() == '/') return data_home;
    const std::string home = environment_value("HOME");
    return (home.empty() ? account_of_process().home : home) + "/.local/share";
}

}  // namespace

UserHolder::UserHolder(const std::string& container_name, const std::string& old_container_name, bool read_only)
    : container_name_(container_name),
      user_name_(account_of_process().login),
      full_user_name_(account_of_process().full_name),
      container_dir_(application_folder() + "/" + container_name),
      preferences_(container_dir_ + "/preferences.json", container_dir_, read_only) {
    preferences_.migrate(application_folder(), old_container_name);
}

Expected<nlohmann::json> UserHolder::get_preference(const std::string& key) const {
    return preferences_.get_preference(key);
}

Error UserHolder::set_preference(const nlohmann::json& value, const std::string& key) {
    return preferences_.set_preference(value, key);
}

Error UserHolder::check_preferences() const { return preferences_.check_preferences(); }

std::string UserHolder::get_host_name() const {
    // The spare zeroed byte, kept out of the size passed on, ends the string even if the system
    // cuts a long name without a terminator.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

std::string UserHolder::get_os_description() const {
    utsname system{};
    uname(&system);
    return std::string("Linux ") + system.release;
}

}  // namespace velotone::platform::posix
