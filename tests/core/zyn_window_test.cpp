/*
 * Checks how a ZynLink keeps track of the open windows and routes server answers to them, using
 * fake windows that record what reaches them in a shared log. Windows join the link's lists when
 * constructed and leave on close or destruction. findWindow matches by type, contact and sequence
 * number. onAck and onSendError go only to the first window waiting for that number. A window also
 * works when no link exists.
 */
#include "core/zyn_window.h"

#include <gtest/gtest.h>

#include "core/link.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_window.h"

namespace {

class WindowRegistry : public ::testing::Test {
protected:
    FakeLinkUi ui;
    // The link is built from ui, so ui must be declared first; members are constructed in
    // declaration order.
    ZynLink link{ui};
    std::vector<std::string> log;
};

// A send window to several contacts waits for any of its requests.
class MultiSendWindow : public FakeWindow {
public:
    using FakeWindow::FakeWindow;
    // Lets one window wait on several numbers at once, so routing asks each window through isSeq
    // rather than comparing its seq field.
    bool isSeq(uint32_t s) const override {
        return std::find(seqs.begin(), seqs.end(), s) != seqs.end();
    }
    std::vector<uint32_t> seqs;
};

TEST_F(WindowRegistry, WindowIsRegisteredFromConstructionUntilCloseOrDestruction) {
    QID contact(10001);
    auto first = std::make_unique<FakeWindow>(log, "a", WINDOW_SEND_MSG, &contact);
    auto second = std::make_unique<FakeWindow>(log, "b", WINDOW_SEARCH, nullptr);
    // The list keeps construction order, which is the order the lookups below search in.
    EXPECT_EQ(link.windows, (std::list<ZynWindow *>{first.get(), second.get()}));
    // A window built without a contact holds a default QID, and every window starts waiting for
    // nothing (seq 0).
    EXPECT_EQ(second->qid, QID());
    EXPECT_EQ(first->seq, 0u);

    first->close();  // the toolkit destroys it later
    EXPECT_EQ(link.windows, (std::list<ZynWindow *>{second.get()}));
    // Destroying a window that is already closed leaves the list as it is; only second is still
    // listed here.
    first.reset();
    second.reset();
    EXPECT_TRUE(link.windows.empty());

    auto group = std::make_unique<FakeGroupWindow>(log, "g", 77);
    EXPECT_EQ(link.groupWindows.size(), 1u);
    group->close();
    EXPECT_TRUE(link.groupWindows.empty());
}

TEST_F(WindowRegistry, FindWindowByTypeKeyAndSeq) {
    QID alice(10001, "Host"), bob(10002);
    FakeWindow sendAlice(log, "sendAlice", WINDOW_SEND_MSG, &alice);
    FakeWindow viewAlice(log, "viewAlice", WINDOW_VIEW_MSG, &alice);
    FakeWindow sendBob(log, "sendBob", WINDOW_SEND_MSG, &bob);
    sendBob.seq = 55;
    FakeWindow search(log, "search", WINDOW_SEARCH, nullptr);
    search.seq = 9;

    // Only the case of its text differs from alice, and case two below still finds sendAlice.
    QID aliceOtherCase(10001, "hOST"), carol(10003);
    struct Case {
        int type;
        const QID *qid;
        uint32_t seq;
        ZynWindow *found;
    };
    // A null contact matches any key, and seq 0 matches any seq: bob with 0 finds sendBob even
    // though it waits for 55, while bob with 56 finds nothing.
    const Case cases[] = {
        {WINDOW_SEND_MSG, nullptr, 0, &sendAlice},  // any key: the first registered
        {WINDOW_SEND_MSG, &aliceOtherCase, 0, &sendAlice},
        {WINDOW_VIEW_MSG, &alice, 0, &viewAlice},
        {WINDOW_SEND_MSG, &bob, 0, &sendBob},
        {WINDOW_SEND_MSG, &bob, 55, &sendBob},
        {WINDOW_SEND_MSG, &bob, 56, nullptr},
        {WINDOW_SEND_MSG, nullptr, 55, &sendBob},
        {WINDOW_SEND_MSG, &carol, 0, nullptr},
        {WINDOW_SEARCH, nullptr, 9, &search},
        {WINDOW_DEL_FRIEND, nullptr, 0, nullptr},
    };
    // The streamed text identifies which case failed.
    for (const auto &c : cases)
        EXPECT_EQ(link.findWindow(c.type, c.qid, c.seq), c.found)
            << c.type << " " << (c.qid ? c.qid->toString() : "-") << " " << c.seq;
}

TEST_F(WindowRegistry, AcknowledgementGoesToTheFirstWaitingWindowOnly) {
    QID alice(10001);
    FakeWindow idle(log, "idle", WINDOW_SEND_MSG, &alice);
    FakeWindow first(log, "first", WINDOW_SEND_MSG, &alice);
    FakeWindow second(log, "second", WINDOW_SYS_MSG, &alice);
    MultiSendWindow multi(log, "multi", WINDOW_SEND_MSG, nullptr);
    FakeGroupWindow group(log, "group", 5);
    // first and second both wait for 300, but second is a system-message window; only the
    // earlier-registered first must hear.
    first.seq = second.seq = 300;
    multi.seqs = {0xFFFFFFFE, 400};
    group.seq = 400;

    link.onAck(300);
    link.onSendError(300);
    link.onAck(400);         // the window's own list beats the group window
    link.onAck(0xFFFFFFFE);  // a direct-message number
    link.onAck(12345);       // nobody waits: nothing happens
    EXPECT_EQ(log, (std::vector<std::string>{"first ack 300", "first error 300", "multi ack 400",
                                             "multi ack 4294967294"}));
}

// Group windows are looked up by their group number, and sameSeq, registered after waiting, never
// hears 21.
TEST_F(WindowRegistry, GroupWindowsAnswerByTheirSeqButNeverToZero) {
    FakeGroupWindow idle(log, "idle", 5);
    FakeGroupWindow waiting(log, "waiting", 6);
    FakeGroupWindow sameSeq(log, "sameSeq", 7);
    waiting.seq = sameSeq.seq = 21;
    EXPECT_EQ(link.findGroupWindow(6), &waiting);
    EXPECT_EQ(link.findGroupWindow(8), nullptr);
    EXPECT_EQ(link.findWaitingGroupWindow(0), nullptr);
    link.onAck(0);
    link.onSendError(0);
    link.onAck(21);
    link.onSendError(21);
    EXPECT_EQ(log, (std::vector<std::string>{"waiting ack", "waiting error"}));
}

// A window that waits for nothing holds seq 0, so seq 0 must not count as a match.
TEST_F(WindowRegistry, SeqZeroReachesNoWindowThatWaitsForNothing) {
    FakeWindow idle(log, "idle", WINDOW_SEARCH, nullptr);
    EXPECT_EQ(link.findWaitingWindow(0), nullptr);
    link.onAck(0);
    EXPECT_TRUE(log.empty());
}

TEST(WindowRegistryWithoutLink, WindowsStandAlone) {
    std::vector<std::string> log;
    // theLink is only set while a ZynLink exists; windows built without one must still construct
    // and close.
    ASSERT_EQ(theLink, nullptr);
    FakeWindow window(log, "w", WINDOW_SEARCH, nullptr);
    window.close();
    EXPECT_TRUE(window.closed);
}

}  // namespace
