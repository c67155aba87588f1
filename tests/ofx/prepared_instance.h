#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/instance.h"
#include "host/plugin.h"

namespace velotone::testing {

// An instance of the plug-in in `context`, after whichever of load,
// describe and describe-in-context has not run yet; null (and a test
// failure) when a step fails.
inline std::unique_ptr<host::Instance> prepared_instance(host::Plugin& plugin, const std::string& context) {
    if (Error error = plugin.prepare(context)) {
        ADD_FAILURE() << error.message();
        return nullptr;
    }
    auto made = plugin.create_instance(context);
    if (!made) {
        ADD_FAILURE() << made.error().message();
        return nullptr;
    }
    return std::move(*made);
}

}  // namespace velotone::testing
