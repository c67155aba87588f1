/*
 * Supplies the error category, the text of an Error and the printf-style helpers. Both formatting
 * functions collect their arguments and pass them to one shared routine, which does the bounded
 * formatting.
 */
#include "base/error.h"

#include <cstdarg>

namespace velotone {

namespace {

constexpr std::size_t format_buffer_size = 1024;

std::string format_into_buffer(const char* format, va_list args) {
    char buffer[format_buffer_size] = {};
    std::vsnprintf(buffer, sizeof buffer, format, args);
    return std::string(buffer);
}

}  // namespace

const char* ErrorCategory::name() const noexcept { return "Velotone"; }

// A code from another category also matches a condition of this one when the numbers agree.
bool ErrorCategory::equivalent(const std::error_code& code, int condition) const noexcept {
    return code.value() == condition;
}

std::string ErrorCategory::message(int value) const {
    switch (value) {
        case 0:
            return "OK";
        case 300:
            return "Not supported format";
        default:
            // Codes without a text here, such as 605, read "Unknown error", so an Error carrying
            // one needs its own message.
            return "Unknown error";
    }
}

const std::error_category& error_category() {
    // Categories are compared by address, so there must be a single instance.
    static const ErrorCategory category;
    return category;
}

std::error_code make_error_code(int value) { return {value, error_category()}; }

std::string Error::message() const { return message_.empty() ? code_.message() : message_; }

std::string string_format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_into_buffer(format, args);
    va_end(args);
    return text;
}

std::string error_message_format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_into_buffer(format, args);
    va_end(args);
    return "Velotone error: " + text;
}

FILE* open_file(const std::string& path, const std::string& mode) { return std::fopen(path.c_str(), mode.c_str()); }

}  // namespace velotone
