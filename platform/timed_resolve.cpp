/*
 * Runs the installed resolver on a detached thread and waits at most timeout for its answer.
 */
#include "platform/timed_resolve.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/resolver.h"

std::optional<uint32_t> resolveIPv4Within(const std::string &host,
                                          std::chrono::milliseconds timeout) {
    // Shared with the worker, which may outlive this call.
    struct Answer {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<uint32_t> address;
    };
    // Shared ownership keeps the answer alive for a worker still running after this call has timed
    // out and returned.
    auto answer = std::make_shared<Answer>();
    // Taken now, so a later setBlockingResolver does not redirect this look-up; the resolver must
    // still exist when the worker finishes.
    Resolver *resolver = &blockingResolver();
    std::thread([answer, resolver, host] {
        std::optional<uint32_t> address = resolver->resolveIPv4(host);
        std::lock_guard<std::mutex> lock(answer->mutex);
        answer->address = address;
        answer->finished = true;
        answer->done.notify_one();
    }).detach();
    std::unique_lock<std::mutex> lock(answer->mutex);
    // The predicate covers an answer that arrived before the wait began, and spurious wake-ups.
    if (!answer->done.wait_for(lock, timeout, [&] { return answer->finished; })) return {};
    return answer->address;
}
