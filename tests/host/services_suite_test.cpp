/*
 * Exercises the host's smaller suites, for memory, threads and messages, and the fetchSuite call
 * through which a plug-in obtains suites. The tests of memory and threads need no host object,
 * while the message tests need an effect for the messages to go to. Results from spawned threads
 * are gathered in shared state and judged on the test's thread after those threads are done. The
 * message tests follow a message from the call to the current action, the effect's list, the
 * listener and the instance's persistent message.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "host/action_scope.h"
#include "suite_fixture.h"

namespace velotone::testing {
namespace {

// These three take their suites straight from the functions that supply them, not through a host's
// fetchSuite.
const OfxMemorySuiteV1& memory() { return *host::memory_suite(); }
const OfxMultiThreadSuiteV1& threads() { return *host::multi_thread_suite(); }
const OfxMessageSuiteV2& messages() { return *host::message_suite(); }

TEST(FetchSuite, OffersVersionOneOfEachSuiteToItsOwnHostOnly) {
    host::Host host;
    // The record carries both the function and the host's property set handle, which a caller has
    // to pass back as the first argument.
    OfxHost* record = host.record();
    for (const char* name : {kOfxPropertySuite, kOfxParameterSuite, kOfxImageEffectSuite, kOfxMemorySuite,
                             kOfxMultiThreadSuite, kOfxMessageSuite}) {
        EXPECT_NE(record->fetchSuite(record->host, name, 1), nullptr) << name;
        EXPECT_EQ(record->fetchSuite(record->host, name, 3), nullptr) << name;
    }
    for (const char* name :
         {kOfxPropertySuite, kOfxParameterSuite, kOfxImageEffectSuite, kOfxMemorySuite, kOfxMultiThreadSuite}) {
        EXPECT_EQ(record->fetchSuite(record->host, name, 2), nullptr) << name;
    }
    // The message suite's version 2 is the same record, which begins as
    // version 1's; a host made without persistent messages offers version 1
    // alone.
    EXPECT_EQ(record->fetchSuite(record->host, kOfxMessageSuite, 2),
              record->fetchSuite(record->host, kOfxMessageSuite, 1));
    host::HostOptions version_one;
    version_one.persistent_messages = false;
    host::Host plain(version_one);
    EXPECT_EQ(plain.record()->fetchSuite(plain.record()->host, kOfxMessageSuite, 2), nullptr);
    EXPECT_NE(plain.record()->fetchSuite(plain.record()->host, kOfxMessageSuite, 1), nullptr);
    // A name the host does not offer gives null, and so does a good name with a wrong host handle:
    // null, or a live property set that is not the host's.
    EXPECT_EQ(record->fetchSuite(record->host, "OfxInteractSuite", 1), nullptr);
    EXPECT_EQ(record->fetchSuite(nullptr, kOfxPropertySuite, 1), nullptr);
    host::PropertySet other;
    EXPECT_EQ(record->fetchSuite(other.handle(), kOfxPropertySuite, 1), nullptr);
}

TEST(MemorySuite, FreesOnlyWhatItAllocated) {
    void* data = nullptr;
    ASSERT_EQ(memory().memoryAlloc(nullptr, 1024, &data), kOfxStatOK);
    // Writes to all 1024 bytes, so that the block has to be as large as was asked for.
    std::memset(data, 7, 1024);
    EXPECT_EQ(memory().memoryFree(data), kOfxStatOK);
    EXPECT_EQ(memory().memoryFree(data), kOfxStatErrBadHandle) << "freed twice";
    int local = 0;
    // The suite has to know its own blocks: the address of a local variable is refused and not
    // handed on to be freed.
    EXPECT_EQ(memory().memoryFree(&local), kOfxStatErrBadHandle);
    // A null effect is accepted, as the first call shows, but a handle that is not null has to be
    // a real effect.
    EXPECT_EQ(memory().memoryAlloc(&local, 8, &data), kOfxStatErrBadHandle) << "the handle must be an effect";
    EXPECT_EQ(memory().memoryAlloc(nullptr, 8, nullptr), kOfxStatErrValue);
}

// Shared by the spawned threads: the mutex guards the indexes, and the counters are atomic. A
// multiset keeps duplicates, so an index that ran twice shows up where a plain set would hide it.
struct Visits {
    std::mutex mutex;
    std::multiset<unsigned int> indexes;
    std::atomic<int> mismatches{0};
    std::atomic<int> nested{0};
};

void visit(unsigned int index, unsigned int count, void* argument) {
    auto& visits = *static_cast<Visits*>(argument);
    // 99 is outside the range 0 to 39, so a call that leaves it unwritten counts as a mismatch.
    unsigned int reported = 99;
    threads().multiThreadIndex(&reported);
    if (reported != index || count != 40 || !threads().multiThreadIsSpawnedThread()) {
        ++visits.mismatches;
    }
    // Tries to spawn from a spawned thread, which has to be refused. Were it accepted, the inner
    // visits would arrive with a count of 2 and add to the mismatches.
    if (threads().multiThread(visit, 2, argument) == kOfxStatErrExists) {
        ++visits.nested;
    }
    // The lock is taken after the nested attempt. Held during it, inner visits that did run would
    // wait for this mutex while their caller waited for them.
    std::lock_guard lock(visits.mutex);
    visits.indexes.insert(index);
}

TEST(MultiThreadSuite, RunsEveryIndexOnceOnSpawnedThreads) {
    Visits visits;
    // The call returns when the 40 visits are done, which is why the indexes can be read below
    // without the lock.
    ASSERT_EQ(threads().multiThread(visit, 40, &visits), kOfxStatOK);
    std::multiset<unsigned int> expected;
    for (unsigned int i = 0; i < 40; ++i) {
        expected.insert(i);
    }
    EXPECT_EQ(visits.indexes, expected);
    EXPECT_EQ(visits.mismatches, 0);
    // Each of the 40 visits made one attempt, and each attempt was refused.
    EXPECT_EQ(visits.nested, 40) << "a spawned thread cannot spawn again";
    EXPECT_EQ(threads().multiThreadIsSpawnedThread(), 0);
    EXPECT_EQ(threads().multiThread(nullptr, 2, nullptr), kOfxStatErrValue);
    unsigned int cpus = 0;
    ASSERT_EQ(threads().multiThreadNumCPUs(&cpus), kOfxStatOK);
    EXPECT_GE(cpus, 1u);
}

TEST(MultiThreadSuite, MutexesAreRecursiveAndOwned) {
    OfxMutexHandle mutex = nullptr;
    // Created with a count of 1, the mutex already belongs to this thread. The lock below raises
    // the count to 2, so two unlocks succeed and the third is refused.
    ASSERT_EQ(threads().mutexCreate(&mutex, 1), kOfxStatOK);
    EXPECT_EQ(threads().mutexLock(mutex), kOfxStatOK) << "the owner locks again";
    // Both start at a status that is not expected below, so a value the thread failed to write
    // cannot pass.
    OfxStatus other_try = kOfxStatOK;
    OfxStatus other_unlock = kOfxStatOK;
    // Another thread can neither take the mutex nor unlock it while this one owns it. Joining at
    // once makes the two results ready to read.
    std::thread([&] {
        other_try = threads().mutexTryLock(mutex);
        other_unlock = threads().mutexUnLock(mutex);
    }).join();
    EXPECT_EQ(other_try, kOfxStatFailed);
    EXPECT_EQ(other_unlock, kOfxStatErrValue);
    EXPECT_EQ(threads().mutexUnLock(mutex), kOfxStatOK);
    EXPECT_EQ(threads().mutexUnLock(mutex), kOfxStatOK);
    EXPECT_EQ(threads().mutexUnLock(mutex), kOfxStatErrValue) << "unlocked once too often";
    // The count is back at 0, so now another thread gets the mutex. It ends without unlocking, and
    // destroying the mutex is still expected to succeed.
    std::thread([&] { other_try = threads().mutexTryLock(mutex); }).join();
    EXPECT_EQ(other_try, kOfxStatOK);
    EXPECT_EQ(threads().mutexDestroy(mutex), kOfxStatOK);
    for (OfxMutexHandle bad : bad_handles<OfxMutexHandle>(&other_try)) {
        EXPECT_EQ(threads().mutexLock(bad), kOfxStatErrBadHandle);
        EXPECT_EQ(threads().mutexUnLock(bad), kOfxStatErrBadHandle);
        EXPECT_EQ(threads().mutexTryLock(bad), kOfxStatErrBadHandle);
        EXPECT_EQ(threads().mutexDestroy(bad), kOfxStatErrBadHandle);
    }
}

TEST(MessageSuite, MessagesGoWithTheActionAndTheirEffect) {
    SuiteFixture fixture;
    {
        // While the scope lives the descriptor is the effect being acted on, so a message sent
        // with a null handle has somewhere to go. The scope's own list is read inside the braces
        // because it ends with them.
        host::ActionScope scope(&fixture.descriptor);
        // The text is formatted as by printf, so "%s %d" with "broken" and 3 becomes "broken 3".
        // The next call shows that a null id is accepted.
        EXPECT_EQ(messages().message(nullptr, kOfxMessageError, "id.1", "%s %d", "broken", 3), kOfxStatOK);
        EXPECT_EQ(messages().message(fixture.descriptor.handle(), kOfxMessageWarning, nullptr, "careful"), kOfxStatOK);
        ASSERT_EQ(scope.messages().size(), 2u);
        EXPECT_EQ(scope.messages()[0].text, "broken 3");
        EXPECT_EQ(scope.messages()[0].id, "id.1");
        EXPECT_EQ(scope.messages()[1].type, kOfxMessageWarning);
    }
    // Both messages, the one with a null handle and the one that names the descriptor, also remain
    // with the effect after the action.
    EXPECT_EQ(fixture.descriptor.messages().size(), 2u);
    int other = 0;
    EXPECT_EQ(messages().message(&other, kOfxMessageError, "", "x"), kOfxStatErrBadHandle);
    EXPECT_EQ(messages().message(nullptr, kOfxMessageError, "", nullptr), kOfxStatErrValue);
}

TEST(MessageSuite, APersistentMessageStaysWithItsInstanceUntilCleared) {
    // Declared before the fixture, and so destroyed after it, because the listener keeps a
    // reference to it.
    std::vector<host::Message> heard;
    host::HostOptions listening;
    listening.message_listener = [&](const host::Message& message) { heard.push_back(message); };
    SuiteFixture fixture(listening);
    host::Effect& instance = fixture.instantiate();
    void* handle = instance.handle();
    EXPECT_EQ(messages().setPersistentMessage(handle, kOfxMessageWarning, "stock", "%s is missing", "vision"),
              kOfxStatOK);
    // An ASSERT, since the lines below dereference the message.
    ASSERT_TRUE(instance.persistent_message());
    EXPECT_EQ(instance.persistent_message()->text, "vision is missing");
    EXPECT_EQ(instance.persistent_message()->type, kOfxMessageWarning);
    // A second one replaces the first.
    EXPECT_EQ(messages().setPersistentMessage(handle, kOfxMessageError, "", "broken"), kOfxStatOK);
    EXPECT_EQ(instance.persistent_message()->text, "broken");
    EXPECT_EQ(messages().clearPersistentMessage(handle), kOfxStatOK);
    EXPECT_FALSE(instance.persistent_message());
    EXPECT_EQ(messages().clearPersistentMessage(handle), kOfxStatOK) << "clearing nothing is no error";

    // Persistent messages reach the effect's list and the listener as they
    // are set, marked persistent; transient ones too.
    EXPECT_EQ(messages().message(handle, kOfxMessageLog, "", "noted"), kOfxStatOK);
    // Two persistent messages and one transient one; clearing sends nothing to the listener.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_TRUE(heard[0].persistent);
    EXPECT_EQ(heard[1].text, "broken");
    EXPECT_FALSE(heard[2].persistent);
    EXPECT_EQ(instance.messages().size(), 3u);

    // Only an instance takes one, of the three kept types.
    int other = 0;
    // The descriptor is a live effect and takes plain messages, but it is not an instance and so
    // cannot keep one.
    for (void* bad :
         {static_cast<void*>(nullptr), static_cast<void*>(&other), static_cast<void*>(fixture.descriptor.handle())}) {
        EXPECT_EQ(messages().setPersistentMessage(bad, kOfxMessageError, "", "x"), kOfxStatErrBadHandle);
        EXPECT_EQ(messages().clearPersistentMessage(bad), kOfxStatErrBadHandle);
    }
    // The handle is good here, so a type that is not kept answers kOfxStatFailed. A null type or a
    // null text does the same, unlike message(), where a null text is kOfxStatErrValue.
    for (const char* type : {kOfxMessageFatal, kOfxMessageLog, kOfxMessageQuestion, "OfxMessageOther"}) {
        EXPECT_EQ(messages().setPersistentMessage(handle, type, "", "x"), kOfxStatFailed) << type;
    }
    EXPECT_EQ(messages().setPersistentMessage(handle, nullptr, "", "x"), kOfxStatFailed);
    EXPECT_EQ(messages().setPersistentMessage(handle, kOfxMessageWarning, "", nullptr), kOfxStatFailed);
    // The earlier message was cleared, so this shows that none of the refused calls left one
    // behind.
    EXPECT_FALSE(instance.persistent_message());
}

}  // namespace
}  // namespace velotone::testing
