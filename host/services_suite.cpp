#include <atomic>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "host/action_scope.h"
#include "host/host.h"
#include "host/plugin.h"
#include "host/suites.h"

namespace velotone::host {

namespace {

// --- memory ---------------------------------------------------------------

struct Allocation {
    explicit Allocation(size_t size) : bytes(std::make_unique<std::byte[]>(size ? size : 1)) {}
    std::unique_ptr<std::byte[]> bytes;
};

// Allocations are looked up by the address handed out, not by a handle.
struct Allocations {
    std::mutex mutex;
    std::map<const void*, std::unique_ptr<Allocation>> all;
};

Allocations& allocations() {
    static Allocations store;
    return store;
}

OfxStatus memoryAlloc(void* handle, size_t bytes, void** data) {
    if (handle && !is_registered(handle, HandleKind::Effect)) {
        return kOfxStatErrBadHandle;
    }
    if (!data) {
        return kOfxStatErrValue;
    }
    try {
        auto allocation = std::make_unique<Allocation>(bytes);
        *data = allocation->bytes.get();
        Allocations& store = allocations();
        std::lock_guard lock(store.mutex);
        store.all.emplace(*data, std::move(allocation));
    } catch (const std::bad_alloc&) {
        return kOfxStatErrMemory;
    }
    return kOfxStatOK;
}

OfxStatus memoryFree(void* data) {
    Allocations& store = allocations();
    std::lock_guard lock(store.mutex);
    return store.all.erase(data) == 1 ? kOfxStatOK : kOfxStatErrBadHandle;
}

constexpr OfxMemorySuiteV1 kMemorySuite{memoryAlloc, memoryFree};

// --- threads --------------------------------------------------------------

thread_local bool spawned_thread = false;
thread_local unsigned int thread_index = 0;

unsigned int cpu_count() { return std::max(1u, std::thread::hardware_concurrency()); }

// Calls func once for every index below nThreads on at most cpu_count()
// threads; each thread takes over the caller's action scope.
OfxStatus multiThread(OfxThreadFunctionV1 func, unsigned int nThreads, void* argument) {
    if (!func) {
        return kOfxStatErrValue;
    }
    if (spawned_thread) {
        return kOfxStatErrExists;
    }
    std::atomic<unsigned int> next{0};
    std::atomic<bool> failed{false};
    ActionScope* scope = ActionScope::current();
    auto work = [&] {
        spawned_thread = true;
        ActionScope* previous = ActionScope::enter(scope);
        for (unsigned int index = next++; index < nThreads; index = next++) {
            thread_index = index;
            try {
                func(index, nThreads, argument);
            } catch (...) {
                failed = true;
            }
        }
        ActionScope::enter(previous);
        spawned_thread = false;
        thread_index = 0;
    };
    // The threads share the indices, so fewer threads than asked for (when
    // the system refuses more) still run every one.
    std::vector<std::thread> threads;
    try {
        for (unsigned int i = 0; i < std::min(nThreads, cpu_count()); ++i) {
            threads.emplace_back(work);
        }
    } catch (const std::system_error&) {
        if (threads.empty()) {
            return kOfxStatFailed;
        }
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return failed ? kOfxStatFailed : kOfxStatOK;
}

OfxStatus multiThreadNumCPUs(unsigned int* count) {
    if (!count) {
        return kOfxStatErrValue;
    }
    *count = cpu_count();
    return kOfxStatOK;
}

OfxStatus multiThreadIndex(unsigned int* index) {
    if (!index) {
        return kOfxStatErrValue;
    }
    *index = thread_index;
    return kOfxStatOK;
}

int multiThreadIsSpawnedThread() { return spawned_thread ? 1 : 0; }

// A recursive mutex that knows its owner, so an unlock by a thread that does
// not hold it is refused rather than corrupting the lock.
class HostMutex {
public:
    void lock() {
        std::unique_lock guard(mutex_);
        const auto self = std::this_thread::get_id();
        released_.wait(guard, [&] { return count_ == 0 || owner_ == self; });
        owner_ = self;
        ++count_;
    }
    bool try_lock() {
        std::lock_guard guard(mutex_);
        const auto self = std::this_thread::get_id();
        if (count_ != 0 && owner_ != self) {
            return false;
        }
        owner_ = self;
        ++count_;
        return true;
    }
    bool unlock() {
        std::lock_guard guard(mutex_);
        if (count_ == 0 || owner_ != std::this_thread::get_id()) {
            return false;
        }
        if (--count_ == 0) {
            released_.notify_one();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::thread::id owner_;
    int count_ = 0;
    Registration registration_{this, HandleKind::Mutex};
};

HandleStore<HostMutex>& mutexes() {
    static HandleStore<HostMutex> store(HandleKind::Mutex);
    return store;
}

OfxStatus mutexCreate(OfxMutexHandle* handle, int lockCount) {
    if (!handle || lockCount < 0) {
        return kOfxStatErrValue;
    }
    HostMutex* mutex = mutexes().add(std::make_unique<HostMutex>());
    for (int i = 0; i < lockCount; ++i) {
        mutex->lock();
    }
    *handle = reinterpret_cast<OfxMutexHandle>(mutex);
    return kOfxStatOK;
}

OfxStatus mutexDestroy(const OfxMutexHandle handle) {
    return mutexes().remove(handle) ? kOfxStatOK : kOfxStatErrBadHandle;
}

// Locking blocks, so it must not hold the store: the mutex lives until the
// plug-in destroys it, which it does not do while it still locks it.
OfxStatus mutexLock(const OfxMutexHandle handle) {
    auto* mutex = lookup<HostMutex>(handle, HandleKind::Mutex);
    if (!mutex) {
        return kOfxStatErrBadHandle;
    }
    mutex->lock();
    return kOfxStatOK;
}

OfxStatus mutexUnLock(const OfxMutexHandle handle) {
    auto* mutex = lookup<HostMutex>(handle, HandleKind::Mutex);
    if (!mutex) {
        return kOfxStatErrBadHandle;
    }
    return mutex->unlock() ? kOfxStatOK : kOfxStatErrValue;
}

OfxStatus mutexTryLock(const OfxMutexHandle handle) {
    auto* mutex = lookup<HostMutex>(handle, HandleKind::Mutex);
    if (!mutex) {
        return kOfxStatErrBadHandle;
    }
    return mutex->try_lock() ? kOfxStatOK : kOfxStatFailed;
}

constexpr OfxMultiThreadSuiteV1 kMultiThreadSuite{
    multiThread, multiThreadNumCPUs, multiThreadIndex, multiThreadIsSpawnedThread, mutexCreate, mutexDestroy,
    mutexLock,   mutexUnLock,        mutexTryLock};

// --- messages -------------------------------------------------------------

std::string format_text(const char* format, va_list args) {
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) {
        return {};
    }
    std::string text(size_t(length), '\0');
    std::vsnprintf(text.data(), text.size() + 1, format, args);
    return text;
}

// A posted message goes with the running action, to the effect it is about
// and to the host's listener.
void deliver(Effect* effect, const Message& posted) {
    ActionScope* scope = ActionScope::current();
    if (scope) {
        scope->post(posted);
    }
    if (!effect && scope) {
        effect = scope->effect();
    }
    if (effect) {
        effect->post(posted);
        if (const auto& listener = effect->plugin().host().options().message_listener) {
            listener(posted);
        }
    }
}

// The message goes to the effect it is about (or the action's effect when
// the plug-in names none).
OfxStatus message(void* handle, const char* type, const char* id, const char* format, ...) {
    Effect* effect = lookup<Effect>(handle, HandleKind::Effect);
    if (handle && !effect) {
        return kOfxStatErrBadHandle;
    }
    if (!type || !format) {
        return kOfxStatErrValue;
    }
    va_list args;
    va_start(args, format);
    const Message posted{type, id ? id : "", format_text(format, args)};
    va_end(args);
    deliver(effect, posted);
    return std::string_view(type) == kOfxMessageQuestion ? kOfxStatReplyDefault : kOfxStatOK;
}

// The instance a persistent message call names: an effect instance, never
// null and never a descriptor.
Effect* persistent_target(void* handle) {
    Effect* effect = lookup<Effect>(handle, HandleKind::Effect);
    return effect && effect->instance() ? effect : nullptr;
}

// Replaces the instance's persistent message: an error, a warning or a plain
// message.
OfxStatus setPersistentMessage(void* handle, const char* type, const char* id, const char* format, ...) {
    Effect* effect = persistent_target(handle);
    if (!effect) {
        return kOfxStatErrBadHandle;
    }
    const bool kept_type =
        type && (std::string_view(type) == kOfxMessageError || std::string_view(type) == kOfxMessageWarning ||
                 std::string_view(type) == kOfxMessageMessage);
    if (!kept_type || !format) {
        return kOfxStatFailed;
    }
    va_list args;
    va_start(args, format);
    const Message posted{type, id ? id : "", format_text(format, args), true};
    va_end(args);
    effect->set_persistent_message(posted);
    deliver(effect, posted);
    return kOfxStatOK;
}

OfxStatus clearPersistentMessage(void* handle) {
    Effect* effect = persistent_target(handle);
    if (!effect) {
        return kOfxStatErrBadHandle;
    }
    effect->set_persistent_message(std::nullopt);
    return kOfxStatOK;
}

constexpr OfxMessageSuiteV2 kMessageSuite{message, setPersistentMessage, clearPersistentMessage};

}  // namespace

const OfxMemorySuiteV1* memory_suite() { return &kMemorySuite; }
const OfxMultiThreadSuiteV1* multi_thread_suite() { return &kMultiThreadSuite; }
const OfxMessageSuiteV2* message_suite() { return &kMessageSuite; }

}  // namespace velotone::host
