/*
 * Spreads a processor's work over the host's threads. The suite calls run_slice on its threads
 * with one shared Run, and an exception caught there surfaces from multiThread on the caller. The
 * thread queries give single-thread answers when the suite is absent or reports failure.
 */
#include "ofx/support/multi_thread.h"

#include <exception>
#include <mutex>

#include "ofx/support/exceptions.h"
#include "ofx/support/host_suites.h"

namespace OFX::MultiThread {

namespace {

// One multiThread call: exceptions must not cross the host's threads, so
// the first one is kept and thrown again on the calling thread.
struct Run {
    Processor* processor;
    std::mutex mutex;
    std::exception_ptr error;
};

void run_slice(unsigned int threadIndex, unsigned int threadMax, void* argument) {
    Run& run = *static_cast<Run*>(argument);
    try {
        run.processor->multiThreadFunction(threadIndex, threadMax);
    } catch (...) {
        // Several slices can fail at the same time, so the test and the store must happen under
        // one lock.
        std::lock_guard lock(run.mutex);
        if (!run.error) {
            run.error = std::current_exception();
        }
    }
}

}  // namespace

void Processor::multiThread(unsigned int nCPUs) {
    const unsigned int threads = nCPUs == 0 ? getNumCPUs() : nCPUs;
    if (threads <= 1 || !Private::gThreadSuite) {
        multiThreadFunction(0, 1);
        return;
    }
    Run run{this, {}, nullptr};
    // The slices point into this stack frame, which works because the suite call returns only
    // after the last one is done.
    throwSuiteStatusException(Private::gThreadSuite->multiThread(run_slice, threads, &run));
    if (run.error) {
        std::rethrow_exception(run.error);
    }
}

unsigned int getNumCPUs() {
    unsigned int count = 1;
    if (Private::gThreadSuite && Private::gThreadSuite->multiThreadNumCPUs(&count) != kOfxStatOK) {
        count = 1;
    }
    return count == 0 ? 1 : count;
}

unsigned int getThreadIndex() {
    unsigned int index = 0;
    if (Private::gThreadSuite && Private::gThreadSuite->multiThreadIndex(&index) != kOfxStatOK) {
        index = 0;
    }
    return index;
}

bool isSpawnedThread() { return Private::gThreadSuite && Private::gThreadSuite->multiThreadIsSpawnedThread() != 0; }

}  // namespace OFX::MultiThread
