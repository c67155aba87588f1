#pragma once

// Running work on the host's threads through its multi-thread suite.
namespace OFX::MultiThread {

// Runs multiThreadFunction once per thread, in parallel, and returns when
// all have finished. Without the host's suite, or for one thread, it runs
// once on the calling thread.
class Processor {
public:
    Processor() = default;
    virtual ~Processor() = default;

    virtual void multiThreadFunction(unsigned int threadId, unsigned int nThreads) = 0;
    // nCPUs 0 means as many threads as the host offers.
    virtual void multiThread(unsigned int nCPUs = 0);
};

unsigned int getNumCPUs();
// The index of the calling thread within the running multiThread call, 0
// outside one.
unsigned int getThreadIndex();
bool isSpawnedThread();

}  // namespace OFX::MultiThread
