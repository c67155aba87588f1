#pragma once

// Short ways for the context tests to edit and read an instance's
// parameters, a test fixture holding one instance of the all-tools plug-in,
// and the look-up of a profile in a profile list.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/instance.h"
#include "host/param_info.h"
#include "ofx/contexts/context_plugins.h"

namespace velotone::testing {

// Sets a parameter as the host does for `reason` (a user edit by default).
inline void set_param(host::Instance& instance, const std::string& name, const host::ParamValue& value,
                      host::ChangeReason reason = host::ChangeReason::UserEdit) {
    const Error error = instance.set_value(name, value, reason);
    ASSERT_FALSE(error) << name << ": " << error.message();
}

inline host::ParamInfo param_info(const host::Instance& instance, const std::string& name) {
    auto found = instance.param(name);
    EXPECT_TRUE(found) << name;
    return found ? *found : host::ParamInfo{};
}

template <class T>
T param_value(const host::Instance& instance, const std::string& name) {
    auto found = instance.value(name);
    EXPECT_TRUE(found) << name;
    return found ? std::get<T>(*found) : T{};
}

// The record of the profile `id` of a profile list (a test failure and the
// first profile when the list has none).
template <class List>
const auto& listed_profile(const List& list, const std::string& id) {
    for (const auto& item : list.profiles) {
        if (item.id == id) return item.profile;
    }
    ADD_FAILURE() << "no profile " << id;
    return list.profiles.front().profile;
}

class InstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        instance = plugin.instance();
        ASSERT_TRUE(instance);
    }
    void set(const std::string& name, const host::ParamValue& value,
             host::ChangeReason reason = host::ChangeReason::UserEdit) {
        set_param(*instance, name, value, reason);
    }
    host::ParamInfo param(const std::string& name) const { return param_info(*instance, name); }
    template <class T>
    T get(const std::string& name) const {
        return param_value<T>(*instance, name);
    }

    ContextPlugin plugin;
    std::unique_ptr<host::Instance> instance;
};

}  // namespace velotone::testing
