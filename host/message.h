#pragma once

#include <string>

namespace velotone::host {

// A message a plug-in posted through the message suite.
struct Message {
    std::string type;  // kOfxMessageError, kOfxMessageWarning, ...
    std::string id;
    std::string text;
    // Set through setPersistentMessage: it stays with the instance until the
    // plug-in clears it or sets another.
    bool persistent = false;
};

}  // namespace velotone::host
