#pragma once

#include "host/host_options.h"
#include "host/property_set.h"
#include "ofx/api/ofx_core.h"

namespace velotone::host {

// The host a plug-in sees: its description (name, label, abilities) and
// the suites it offers, all at version 1: property, parameter, image
// effect, memory, multi-thread and message; the message suite also at
// version 2 unless the options say otherwise.
class Host {
public:
    explicit Host(HostOptions options = {});
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // The record handed to a plug-in's setHost.
    OfxHost* record() { return &record_; }
    const HostOptions& options() const { return options_; }
    PropertySet& properties() { return props_; }

    // What the plug-in's fetchSuite call returns: the suite, or null for a
    // suite or version the host does not offer or a handle that is not a
    // host's description.
    static const void* fetch_suite(OfxPropertySetHandle host, const char* name, int version);

private:
    HostOptions options_;
    PropertySet props_;
    OfxHost record_;
};

}  // namespace velotone::host
