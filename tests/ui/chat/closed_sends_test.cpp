/*
 * Checks that a send still waiting when its window closed is carried on by ClosedSends. A late
 * acknowledgement still stores the message, a failure is still put to the user once the reporting
 * callback has returned, and a failure while offline is only told. Logging off drops the sends.
 * The fixture sends through a FakeSendRoute and a SendMsgModel and hands both to
 * ClosedSends::adopt. The link on the fake main window then delivers acknowledgements and errors
 * by sequence number. Once no send remains, instance() is null.
 */
#include "ui/chat/closed_sends.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>

#include "core/user_files.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_main_window.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/chat/fake_send_route.h"
#include "tests/ui/chat/stored_msgs.h"
#include "tests/ui/harness.h"

namespace {

class ClosedSendsTest : public ::testing::Test {
protected:
    // User files go to the test's own temporary folder, so each test's stored counts start from
    // nothing.
    void SetUp() override { setDataDir(folder.path() + "/"); }

    // A send that was waiting when its window closed.
    // direct: it went over a direct session, which the watchdog moves to the server.
    FakeSendRoute *adopt(const std::string &text, const std::vector<QID> *receivers = nullptr,
                         bool direct = false) {
        auto route = std::make_unique<FakeSendRoute>();
        // The route is moved into the keeper; the raw pointer lets the test read what was sent and
        // set signedOut while the keeper holds it.
        FakeSendRoute *raw = route.get();
        raw->directPeers = direct;
        auto model = std::make_unique<SendMsgModel>(*route, clock, alice, false);
        // The send must be accepted, or there would be nothing waiting for the keeper to adopt.
        EXPECT_EQ(model->send(text, SendFont{}, receivers, true), SendRefusal::None);
        ClosedSends::adopt(std::move(route), std::move(model));
        return raw;
    }
    TempFolder folder;
    FakeMainWindow main;
    FakeMessageBoxes boxes;
    FakeClock clock;
    QID alice{10001};
    QID bob{10002};
};

TEST_F(ClosedSendsTest, AnAcknowledgementAfterTheWindowClosedStillStores) {
    adopt("late");
    // As these tests show, the first send waits under 101 and a send made again takes 102.
    ASSERT_NE(main.link.findWaitingWindow(101), nullptr);
    main.link.onAck(101);
    // A repeated acknowledgement for the same number must not store the message a second time.
    main.link.onAck(101);
    EXPECT_EQ(storedCount(alice), 1);
    EXPECT_TRUE(boxes.shown.empty());
    // Nothing waits any more: the keeper takes no number.
    EXPECT_EQ(main.link.findWaitingWindow(101), nullptr);
}

TEST_F(ClosedSendsTest, AFailureAfterTheWindowClosedIsStillPutToTheUser) {
    FakeSendRoute *route = adopt("lost");
    boxes.answers = {IDYES, IDNO};
    // The error arrives as if from a timer's callback; the question is asked only on the next
    // pump, and IDYES sends again through the server as 102.
    main.link.onSendError(101);
    // Asked once the timer's callback that reported it has returned.
    EXPECT_TRUE(boxes.shown.empty());
    pumpPending();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 147);
    EXPECT_EQ(boxes.shown[0].owner, nullptr);
    ASSERT_EQ(route->sent.size(), 2u);  // sent again through the server
    // The second answer, IDNO, lets the send go: no window waits, the keeper is gone and nothing
    // was stored.
    main.link.onSendError(102);
    pumpPending();
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(main.link.findWaitingWindow(102), nullptr);
    EXPECT_EQ(ClosedSends::instance(), nullptr);
    EXPECT_EQ(storedCount(alice), 0);

    std::vector<QID> receivers{alice, bob};
    // Two receivers give two sends, 101 and 102: the one to bob is acknowledged and stored, the
    // other fails with its own notice.
    adopt("to two", &receivers);
    main.link.onSendError(101);
    main.link.onAck(102);
    pumpPending();
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[2].textId, 532);
    EXPECT_EQ(storedCount(bob), 1);
    EXPECT_EQ(ClosedSends::instance(), nullptr);
}

// The user went offline after the window closed: the failure says so, asks nothing,
// and the send is let go.
TEST_F(ClosedSendsTest, ASendThatFailsWhileOfflineIsToldAsSuchOnce) {
    for (bool watchdog : {false, true}) {
        SCOPED_TRACE(watchdog);
        boxes.shown.clear();
        FakeSendRoute *route = adopt("offline", nullptr, watchdog);
        route->signedOut = true;
        if (watchdog) {
            // On a direct send the watchdog's timeout reports the failure instead of an error from
            // the route.
            clock.advance(SendMsgModel::kWatchdogSeconds);
        } else {
            main.link.onSendError(101);
        }
        // The watchdog's path may need more than one pump before its notice shows; the last pump
        // lets the keeper finish letting the send go.
        pumpUntil([&] { return !boxes.shown.empty(); });
        pumpPending();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].textId, 670);
        EXPECT_EQ(boxes.shown[0].owner, nullptr);
        EXPECT_EQ(boxes.shown[0].type & MB_YESNO, 0);
        EXPECT_EQ(ClosedSends::instance(), nullptr);
        EXPECT_EQ(storedCount(alice), 0);
    }
}

TEST_F(ClosedSendsTest, LoggingOffForgetsTheSends) {
    adopt("pending");
    // After logging off the keeper is gone, so the later acknowledgement for 101 finds nothing to
    // store.
    main.link.unloadUser();
    EXPECT_EQ(ClosedSends::instance(), nullptr);
    main.link.onAck(101);
    EXPECT_EQ(storedCount(alice), 0);
}

}  // namespace
