#pragma once

#include <memory>
#include <string>

#include "host/gpu_renderer.h"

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
};

}  // namespace velotone::host
