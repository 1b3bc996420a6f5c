/*
 * Tests FdWatch, which passes the readiness of a descriptor to an FdWatchListener through the
 * event loop started by startEventLoop, and EventTimer, which calls a function on that same loop.
 * Each FdWatch test uses a pipe: writing to the write end drives onFdReadable, and closing it
 * drives onFdHangup. pumpUntil runs the loop until a condition holds, and pumpFor runs it for a
 * number of milliseconds. The tests show that nothing is reported before watchInput, that unread
 * data is reported again, that a hang-up comes once, and that a watch destroyed inside its own
 * callback gets no further calls.
 */
#include "platform/fd_watch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "platform/event_timer.h"
#include "tests/support/event_loop.h"

namespace {

// Counts the calls it receives. drain decides whether each readable call takes data out of the
// pipe, and then lets a test act from inside the callback.
struct PipeReader final : FdWatchListener {
    void onFdReadable() override {
        ++reads;
        char buffer[16];
        // One read of up to 16 bytes empties the two bytes written, so only the hang-up is left to
        // report.
        if (drain) (void)read(fd, buffer, sizeof buffer);
        if (then) then();
    }
    void onFdHangup() override { ++hangups; }

    int fd = -1;
    bool drain = true;
    int reads = 0;
    int hangups = 0;
    std::function<void()> then;
};

struct Pipe {
    // pipe fills ends[0] with the read end and ends[1] with the write end.
    Pipe() { EXPECT_EQ(pipe(ends), 0); }
    ~Pipe() {
        closeWriter();
        close(ends[0]);
    }
    // Setting the end to -1 after closing it stops the destructor from closing it a second time.
    void closeWriter() {
        if (ends[1] >= 0) close(ends[1]);
        ends[1] = -1;
    }
    int ends[2] = {-1, -1};
};

class FdWatchTest : public ::testing::Test {
protected:
    void SetUp() override { startEventLoop(); }
};

TEST_F(FdWatchTest, ReportsDataThenTheHangUpOnce) {
    Pipe pipe;
    PipeReader reader;
    reader.fd = pipe.ends[0];
    FdWatch watch(pipe.ends[0], reader);
    watch.watchInput();

    ASSERT_EQ(write(pipe.ends[1], "ab", 2), 2);
    ASSERT_TRUE(pumpUntil([&] { return reader.reads == 1; }));
    pipe.closeWriter();
    ASSERT_TRUE(pumpUntil([&] { return reader.hangups == 1; }));
    // Pumping for 50 more milliseconds gives a repeated read or hang-up the time to show up.
    pumpFor(50);
    EXPECT_EQ(reader.reads, 1);
    EXPECT_EQ(reader.hangups, 1);
}

TEST_F(FdWatchTest, UnreadDataIsReportedAgainAndNothingBeforeInputIsWatched) {
    Pipe pipe;
    PipeReader reader;
    reader.fd = pipe.ends[0];
    reader.drain = false;
    FdWatch watch(pipe.ends[0], reader);
    ASSERT_EQ(write(pipe.ends[1], "a", 1), 1);
    // The data is already waiting, but no input is watched yet, so 30 milliseconds pass with no
    // report.
    pumpFor(30);
    EXPECT_EQ(reader.reads, 0);
    watch.watchInput();
    // The byte is never read, so the pipe stays readable, and three reports show that it is
    // reported again each time.
    ASSERT_TRUE(pumpUntil([&] { return reader.reads >= 3; }));
}

TEST_F(FdWatchTest, WatchDestroyedInsideItsOwnCallbackHearsNothingMore) {
    Pipe pipe;
    PipeReader reader;
    reader.fd = pipe.ends[0];
    auto watch = std::make_unique<FdWatch>(pipe.ends[0], reader);
    watch->watchInput();
    // The byte stays unread, so the pipe would keep being reported if the watch lived on.
    reader.drain = false;
    // Destroys the FdWatch from inside its own onFdReadable call.
    reader.then = [&] { watch.reset(); };
    ASSERT_EQ(write(pipe.ends[1], "a", 1), 1);
    ASSERT_TRUE(pumpUntil([&] { return reader.reads == 1; }));
    pipe.closeWriter();
    pumpFor(50);
    EXPECT_EQ(reader.reads, 1);
    EXPECT_EQ(reader.hangups, 0);
}

TEST(EventTimerTest, RepeatsUntilStoppedAndFiresOnceWhenAskedTo) {
    startEventLoop();
    int ticks = 0;
    EventTimer repeating([&] { ++ticks; });
    repeating.start(5);
    EXPECT_TRUE(repeating.isRunning());
    ASSERT_TRUE(pumpUntil([&] { return ticks >= 3; }));
    repeating.stop();
    // Counts no ticks after stop, using the count at that moment as the baseline.
    const int stoppedAt = ticks;
    pumpFor(30);
    EXPECT_EQ(ticks, stoppedAt);

    int once = 0;
    EventTimer single([&] { ++once; });
    single.startOnce(5);
    ASSERT_TRUE(pumpUntil([&] { return once == 1; }));
    pumpFor(30);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(single.isRunning());
}

}  // namespace
