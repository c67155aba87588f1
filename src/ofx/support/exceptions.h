#pragma once

#include <exception>
#include <string>

#include "ofx/api/ofx_core.h"

// Exceptions of the Support library. The entry point turns every exception
// that leaves a plug-in's code into the status the host receives: a Suite
// exception into its own status, HostInadequate into
// kOfxStatErrMissingHostFeature, std::bad_alloc into kOfxStatErrMemory and
// anything else into kOfxStatFailed.
namespace OFX {

namespace Exception {

// A suite call returned an error status, or the plug-in raises one.
class Suite : public std::exception {
public:
    explicit Suite(OfxStatus status);
    OfxStatus status() const { return status_; }
    // The status's name, for example "kOfxStatErrUnsupported".
    const char* what() const noexcept override;

private:
    OfxStatus status_;
};

// The host lacks something the plug-in needs, or the plug-in refuses it.
class HostInadequate : public std::exception {
public:
    explicit HostInadequate(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A property the plug-in reads or writes does not exist on the host's side.
class PropertyUnknownToHost : public std::exception {
public:
    explicit PropertyUnknownToHost(std::string property) : property_(std::move(property)) {}
    const char* what() const noexcept override { return property_.c_str(); }

private:
    std::string property_;
};

// A parameter was fetched under a kind that is not its kind.
class TypeRequest : public std::exception {
public:
    explicit TypeRequest(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

}  // namespace Exception

// The standard's name of a status ("kOfxStatOK", "kOfxStatErrValue", ...);
// "kOfxStatUnknown" for a value the standard does not define.
const char* mapStatusToString(OfxStatus status);

// Does nothing for kOfxStatOK and the three reply statuses; throws
// std::bad_alloc for kOfxStatErrMemory and Exception::Suite otherwise.
void throwSuiteStatusException(OfxStatus status);

}  // namespace OFX
