/*
 * Runs the idle watch against a fake clock, a fake idle library and fake timers. It checks that
 * the watch binds the library in the program folder and runs its periodic check only when
 * automatic status is on and the library gives an input time. It also checks that each tick
 * becomes commands on the owner. The fixture keeps the timer the watch's factory makes, so the
 * test fires ticks by hand.
 */
#include "ui/desktop/idle_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records.h"
#include "platform/idle_hook.h"
#include "platform/tick_clock.h"
#include "tests/support/fake_timer.h"
#include "tests/ui/harness.h"

namespace {

constexpr uint32_t kMinute = 60000;

// Read by the watch through setTickSource; each test sets it before firing a tick.
uint32_t fakeNow = 0;
uint32_t fakeClock() {
    return fakeNow;
}

// The library as a test sets it: bound or not, and its answer.
class FakeIdleHook : public IdleHook {
public:
    // The fake is the global hook only while it lives; being declared before watch, it is set
    // before the watch is built and outlives it.
    FakeIdleHook() { setIdleHook(this); }
    ~FakeIdleHook() override { setIdleHook(nullptr); }
    bool bind(const std::string &path) override {
        boundPaths.push_back(path);
        // A bind succeeds only when the test marks the library present; the path is recorded
        // either way.
        bound = present;
        return bound;
    }
    void release() override { bound = false; }
    uint32_t lastInputTick() override { return bound ? lastInput : 0; }

    bool present = true;
    bool bound = false;
    uint32_t lastInput = 1;
    std::vector<std::string> boundPaths;
};

class Owner : public IdleOwner {
public:
    uint32_t OwnStatus() override { return status; }
    const ZynOption &Options() override { return options; }
    // Mirrors away and online in status, so later ticks see the status the watch itself set.
    void RunIdleCommand(IdleCommand command) override {
        commands.push_back(command);
        if (command == IdleCommand::SetAway) status = STATUS_AWAY;
        if (command == IdleCommand::SetOnline) status = STATUS_ONLINE;
    }
    uint32_t status = STATUS_ONLINE;
    ZynOption options;
    std::vector<IdleCommand> commands;
};

class IdleWatchTest : public ::testing::Test {
protected:
    // The watch owns the timer through the returned pointer, so the raw copy kept in timer stays
    // valid while watch lives.
    IdleWatchTest()
        : watch(owner, "/opt/talvo/", [this](std::function<void()> action) {
              auto made = std::make_unique<FakeTimer>(std::move(action));
              timer = made.get();
              return std::unique_ptr<Timer>(std::move(made));
          }) {
        setTickSource(fakeClock);
        owner.options.flags = OPT_AUTO_STATUS | OPT_AUTO_BACK;
        owner.options.idleMinutes = 10;
        owner.options.idleAction = STATUS_AWAY;
    }
    ~IdleWatchTest() override { setTickSource(nullptr); }

    FakeIdleHook hook;
    Owner owner;
    FakeTimer *timer = nullptr;
    IdleWatch watch;
};

TEST_F(IdleWatchTest, AwayAfterTheIdleMinutesAndBackOnInputAlsoAfterSigningOutAndIn) {
    watch.ApplyOptions(owner.options);
    EXPECT_EQ(hook.boundPaths, std::vector<std::string>{"/opt/talvo/libTalvoHook.so"});
    ASSERT_TRUE(timer->isRunning());
    EXPECT_EQ(timer->interval(), IdleWatch::kCheckMs);

    // The clock wrapped since the last input: still ten minutes.
    hook.lastInput = 0xFFFFFFFFu - 5 * kMinute;
    // In 32 bits, now minus last input is 300,001 + 300,001 = 600,002 ms, past the ten-minute
    // limit despite the wrap.
    fakeNow = 5 * kMinute + 1;
    timer->fire();
    EXPECT_EQ(owner.commands, std::vector<IdleCommand>{IdleCommand::SetAway});
    // The input lands 2,000 ms before the next tick, so the watch brings the user back online.
    hook.lastInput = fakeNow + 2000;
    fakeNow += 4000;
    timer->fire();
    EXPECT_EQ(owner.commands.back(), IdleCommand::SetOnline);

    // Signed out: the check stays and does nothing; signed in again, it acts again.
    owner.status = STATUS_OFFLINE;
    fakeNow = hook.lastInput + 30 * kMinute;
    timer->fire();
    EXPECT_EQ(owner.commands.size(), 2u);
    ASSERT_TRUE(timer->isRunning()) << "no automatic away after signing in again";
    owner.status = STATUS_ONLINE;
    // Exactly 600,000 ms idle already counts as past the limit.
    fakeNow = hook.lastInput + 10 * kMinute;
    timer->fire();
    EXPECT_EQ(owner.commands.back(), IdleCommand::SetAway);
}

TEST_F(IdleWatchTest, NoCheckWithoutTheOptionTheLibraryOrAnInputTime) {
    const struct {
        const char *what;
        uint32_t flags;
        bool present;
        uint32_t lastInput;
    } cases[] = {
        {"automatic status off", OPT_AUTO_BACK, true, 1},
        {"library missing", OPT_AUTO_STATUS, false, 1},
        {"no display or extension: the library says 0", OPT_AUTO_STATUS, true, 0},
    };
    // One fixture runs all three cases in turn, and each ApplyOptions must leave the timer
    // stopped.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        owner.options.flags = c.flags;
        hook.present = c.present;
        hook.lastInput = c.lastInput;
        watch.ApplyOptions(owner.options);
        EXPECT_FALSE(timer->isRunning());
    }
}

// No timer factory here: the real library beside the built program answers, and release unbinds it
// afterwards.
TEST(IdleWatchLibrary, TheBuiltLibraryBesideTheProgramStartsTheCheck) {
    struct : IdleOwner {
        uint32_t OwnStatus() override { return STATUS_ONLINE; }
        const ZynOption &Options() override { return options; }
        void RunIdleCommand(IdleCommand) override {}
        ZynOption options;
    } owner;
    owner.options.flags = OPT_AUTO_STATUS;
    IdleWatch watch(owner, builtProgramDir().ToStdString());
    watch.ApplyOptions(owner.options);
    EXPECT_NE(idleHook().lastInputTick(), 0u);
    EXPECT_TRUE(watch.timer().isRunning());
    idleHook().release();
}

}  // namespace
