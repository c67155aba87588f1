#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/gpu_renderer.h"
#include "host/message.h"

namespace velotone::host {

// The OFX host name the stand-in gives by default: one that the Velotone
// plug-in accepts (its first eleven characters, lower-cased, read
// "marrowgater").
inline constexpr const char* kDefaultHostName = "MarrowgaterHostStandIn";
inline constexpr const char* kDefaultHostLabel = "Marrowgater host stand-in";

struct HostOptions {
    std::string name = kDefaultHostName;
    std::string label = kDefaultHostLabel;
    // The compute device renders run on when a plug-in supports it; none
    // means every render gets images in host memory and no command queue.
    std::shared_ptr<GpuRenderer> gpu;
    // Whether the message suite is offered at version 2 too, with its
    // persistent messages (as most hosts do), or at version 1 alone.
    bool persistent_messages = true;
    // Called with every message a plug-in posts, transient or persistent,
    // on the thread that posts it, as it is posted.
    std::function<void(const Message&)> message_listener;
};

}  // namespace velotone::host
