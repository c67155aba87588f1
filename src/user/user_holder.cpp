/*
 * Passes each call to the platform's holder, created in the constructor and kept for the object's
 * life. Only the flags word is handled here: its preference bit makes the holder read-only and
 * also stops writes before they reach it.
 */
#include "user/user_holder.h"

#include "user/posix_user_holder.h"

namespace velotone::platform {

// The masked bit turns into the holder's bool: flags 6 & 2 gives 2, hence true, while 4 & 2 gives
// 0, hence false.
UserHolder::UserHolder(const std::string& container_name, const std::string& old_container_name, uint32_t flags)
    : flags_(flags),
      holder_(std::make_shared<impl::UserHolder>(container_name, old_container_name,
                                                 flags & user_flags::read_only_preferences)) {}

UserHolder::~UserHolder() = default;

const std::string& UserHolder::get_container_name() const { return holder_->get_container_name(); }
const std::string& UserHolder::get_user_name() const { return holder_->get_user_name(); }
const std::string& UserHolder::get_full_user_name() const { return holder_->get_full_user_name(); }
const std::string& UserHolder::get_container_dir() const { return holder_->get_container_dir(); }
const std::string& UserHolder::get_preferences_path() const { return holder_->get_preferences_path(); }
Expected<nlohmann::json> UserHolder::get_preference(const std::string& key) const {
    return holder_->get_preference(key);
}
std::string UserHolder::get_host_name() const { return holder_->get_host_name(); }
std::string UserHolder::get_os_description() const { return holder_->get_os_description(); }

Error UserHolder::set_preference(const nlohmann::json& value, const std::string& key) {
    // Refused before the holder is called, so a caller gets this code whatever the key or value;
    // reads and check_preferences still go through.
    if (flags_ & user_flags::read_only_preferences) return Error(604, "Preference db is read only");
    return holder_->set_preference(value, key);
}

Error UserHolder::check_preferences() const { return holder_->check_preferences(); }

}  // namespace velotone::platform
