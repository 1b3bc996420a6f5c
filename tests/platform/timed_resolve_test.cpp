/*
 * Tests resolveIPv4Within, which asks a resolver for an IPv4 address and gives up with nullopt
 * once the time limit has passed. The first test uses FakeResolver's address table, without
 * calling setBlockingResolver, and counts its lookups in asked. The second test installs a
 * resolver that blocks with setBlockingResolver, then removes it, lets the blocked call finish and
 * waits for it to do so.
 */
#include "platform/timed_resolve.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "tests/support/fake_resolver.h"

namespace {

using namespace std::chrono_literals;

// Answers only once the test lets it, as a resolver without a name server would hang.
class HangingResolver : public Resolver {
public:
    // Blocks until the test fulfils release, so its answer only comes after the caller has already
    // given up.
    std::optional<uint32_t> resolveIPv4(const std::string &) override {
        release.get_future().wait();
        returned = true;
        return 0x7F000001;
    }
    std::promise<void> release;
    // Atomic because the worker thread sets it while the test thread is polling it.
    std::atomic<bool> returned = false;
};

TEST(TimedResolve, GivesTheResolversAnswerWhenItComesInTime) {
    FakeResolver resolver;
    resolver.addresses["talvo.test"] = 0x0A000001;
    EXPECT_EQ(resolveIPv4Within("talvo.test", 2000ms), 0x0A000001u);
    EXPECT_EQ(resolveIPv4Within("unknown.test", 2000ms), std::nullopt);
    // Each of the two calls reaches the resolver exactly once, whether or not the name is known.
    EXPECT_EQ(resolver.asked.size(), 2u);
}

TEST(TimedResolve, GivesUpOnAResolverThatHangsAndDropsItsLateAnswer) {
    static HangingResolver resolver;  // outlives the worker that waits in it
    setBlockingResolver(&resolver);
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(resolveIPv4Within("talvo.test", 100ms), std::nullopt);
    // The call returns within two seconds even though the resolver is still blocked.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    setBlockingResolver(nullptr);

    // Lets the blocked worker finish and waits until it has, so it is no longer running inside the
    // resolver when the test ends.
    resolver.release.set_value();
    while (!resolver.returned) std::this_thread::yield();
}

}  // namespace
