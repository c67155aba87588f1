#pragma once

#include <atomic>
#include <mutex>
#include <ostream>
#include <string>

#include "host/message.h"

namespace velotone::render {

// The text on one line, whatever line breaks and tabs it holds.
std::string one_line(const std::string& text);

// How a message's level reads: "error", "warning", "message", ...
std::string level_name(const std::string& type);

// Prints every message a plug-in posts, one line each with its level
// ("velotone-render: warning: ..."), from whichever thread posts it, and
// counts the errors (fatal ones too).
class MessagePrinter {
public:
    explicit MessagePrinter(std::ostream& out) : out_(out) {}

    void print(const host::Message& message);
    // Errors posted so far.
    int errors() const { return errors_; }

private:
    std::ostream& out_;
    std::mutex mutex_;
    std::atomic<int> errors_{0};
};

}  // namespace velotone::render
