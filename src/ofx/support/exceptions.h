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

// An exception whose text says what went wrong.
class Described : public std::exception {
public:
    explicit Described(std::string text) : text_(std::move(text)) {}
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

// The host lacks something the plug-in needs, or the plug-in refuses it.
class HostInadequate : public Described {
public:
    using Described::Described;
};

// A property the plug-in reads or writes does not exist on the host's side;
// the text is the property's name.
class PropertyUnknownToHost : public Described {
public:
    using Described::Described;
};

// A parameter was fetched under a kind that is not its kind.
class TypeRequest : public Described {
public:
    using Described::Described;
};

}  // namespace Exception

// The standard's name of a status ("kOfxStatOK", "kOfxStatErrValue", ...);
// "kOfxStatUnknown" for a value the standard does not define.
const char* mapStatusToString(OfxStatus status);

// Does nothing for kOfxStatOK and the three reply statuses; throws
// std::bad_alloc for kOfxStatErrMemory and Exception::Suite otherwise.
void throwSuiteStatusException(OfxStatus status);

}  // namespace OFX
