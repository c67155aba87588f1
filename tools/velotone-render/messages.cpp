/*
 * Flattens message text to one line, names its level and writes it out under a lock, so that lines
 * printed by one MessagePrinter from several threads do not mix.
 */
#include "messages.h"

#include "ofx/api/ofx_host_services.h"

namespace velotone::render {

std::string one_line(const std::string& text) {
    std::string line;
    for (char c : text) {
        const bool space = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (!space) {
            // Only the first blank of a run adds a space, and none is added at the start: "\n
            // a\r\n b" gives "a b".
            line += c;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

std::string level_name(const std::string& type) {
    if (type == kOfxMessageFatal) return "fatal error";
    if (type == kOfxMessageError) return "error";
    if (type == kOfxMessageWarning) return "warning";
    if (type == kOfxMessageMessage) return "message";
    if (type == kOfxMessageLog) return "log";
    if (type == kOfxMessageQuestion) return "question";
    return type;
}

void MessagePrinter::print(const host::Message& message) {
    if (message.type == kOfxMessageError || message.type == kOfxMessageFatal) {
        // The counter is atomic, so it is raised without the lock.
        ++errors_;
    }
    std::lock_guard lock(mutex_);
    out_ << "velotone-render: " << level_name(message.type) << ": " << one_line(message.text) << "\n";
    out_.flush();
}

}  // namespace velotone::render
