/*
 * Maps host status codes to C++ exceptions and to their names.
 */
#include "ofx/support/exceptions.h"

#include <new>

#include "ofx/api/ofx_status_names.h"

namespace OFX {

Exception::Suite::Suite(OfxStatus status) : status_(status) {}

const char* Exception::Suite::what() const noexcept { return mapStatusToString(status_); }

const char* mapStatusToString(OfxStatus status) { return velotone::ofx::status_name(status); }

void throwSuiteStatusException(OfxStatus status) {
    switch (status) {
        // The reply statuses are answers to a question and not errors, so a caller that must tell
        // yes from no has to look at the status itself.
        case kOfxStatOK:
        case kOfxStatReplyYes:
        case kOfxStatReplyNo:
        case kOfxStatReplyDefault:
            return;
        case kOfxStatErrMemory:
            throw std::bad_alloc();
        default:
            throw Exception::Suite(status);
    }
}

}  // namespace OFX
