#pragma once

#include <cstdio>
#include <string>
#include <system_error>

namespace velotone {

// The product's error category: codes are plain integers, 0 is success.
class ErrorCategory final : public std::error_category {
public:
    const char* name() const noexcept override;
    using std::error_category::equivalent;
    // Compares values only: the code's category is not looked at.
    bool equivalent(const std::error_code& code, int condition) const noexcept override;
    std::string message(int value) const override;
};

const std::error_category& error_category();
std::error_code make_error_code(int value);

// Result record of storage, file and GPU set-up operations.
// An Error is "set" (true) when its code is not 0.
class Error {
public:
    Error() : Error(make_error_code(0), {}) {}
    Error(std::error_code code, const std::string& message) : code_(code), message_(message) {}
    Error(int code, const std::string& message) : Error(make_error_code(code), message) {}

    int code() const { return code_.value(); }
    const std::error_code& error_code() const { return code_; }
    explicit operator bool() const { return code_.value() != 0; }
    // The stored message, or the category's text for the code when it is empty.
    std::string message() const;

private:
    std::error_code code_;
    std::string message_;
};

// printf-style formatting into a 1024-byte buffer: longer texts are cut to
// their first 1023 bytes. error_message_format puts "Velotone error: " in
// front after the cut.
std::string string_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string error_message_format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// fopen on the two strings; null on failure.
FILE* open_file(const std::string& path, const std::string& mode);

}  // namespace velotone
