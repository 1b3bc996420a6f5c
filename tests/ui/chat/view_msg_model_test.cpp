/*
 * Tests ViewMsgModel, which shows one party's pending messages one at a time, taking them from the
 * main window's queue. A fake main window wraps a real ZynLink and counts every message handed
 * back through PutBackPendingMsg. The fixture queues incoming messages straight onto that link and
 * reads whatever the model's next() yields. Session requests go to a SessionRequests registry
 * whose window opener a test may install, so the tests cover a request that finds a window and one
 * that must return to the queue.
 */
#include "ui/chat/view_msg_model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/link.h"
#include "core/records.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/pending_queue.h"
#include "ui/app/main_window.h"

namespace {

// The main window's queue as the viewer sees it: taken through TakePendingMsg and put
// back through PutBackPendingMsg.
class QueueMainWindow : public MainWindow {
public:
    ZynLink &GetLink() override { return link; }
    wxWindow *GetWindow() override { return nullptr; }
    ZynContact *AddContact(const QID &, int) override { return nullptr; }
    // Delegates to the shared test helper over the same link, so the model takes from the very
    // queue the fixture filled.
    std::unique_ptr<ZynMsg> TakePendingMsg(const QID *qid) override {
        return takePendingMsg(link, qid);
    }
    void PutBackPendingMsg(std::unique_ptr<ZynMsg> msg) override {
        // Counted before the message is handed on, so every put-back is counted, including
        // messages that are later taken again.
        ++putBack;
        putBackPendingMsg(link, std::move(msg));
    }
    void ShowOptionDlg(int) override {}
    std::vector<ContactFolder> GetContactFolders() const override { return {}; }

    FakeLinkUi ui;
    // Declared after ui, so the link is built with an already constructed FakeLinkUi; C++
    // initialises members in declaration order.
    ZynLink link{ui};
    int putBack = 0;  // messages put back
};

class ViewMsgModelTest : public ::testing::Test {
protected:
    // Messages are marked incoming and pushed directly onto the link's pending list, bypassing
    // TakePendingMsg.
    void queue(const QID &qid, const std::string &text, uint8_t type = MSG_TEXT) {
        auto msg = std::make_unique<ZynMsg>();
        msg->type = type;
        msg->flags = MSG_FLAG_INCOMING;
        msg->qid = qid;
        msg->text = text;
        main.link.addPendingMsg(std::move(msg));
    }
    // An empty turn, where next() yields null, becomes "(none)" so it can be compared as a string.
    std::string shown(ViewMsgModel &model) {
        std::unique_ptr<ZynMsg> msg = model.next();
        return msg ? msg->text : "(none)";
    }
    void openRequestWindows() {
        // Records each request's text; the returned pointer is the vector's address, not a real
        // window, and these tests need it only to be non-null.
        requests.install([this](const ZynMsg &msg) {
            opened.push_back(msg.text);
            return reinterpret_cast<wxWindow *>(&opened);  // any window
        });
    }

    QueueMainWindow main;
    // Until openRequestWindows installs an opener, a session request finds no window here.
    ViewMsgModel::SessionRequests requests{"CSendRequestDlg"};
    std::vector<std::string> opened;
    QID alice{10001};
    QID bob{10002};
};

// Bob's message sits between Alice's two but is never shown by Alice's model, and a message queued
// after the list ran dry is picked up again.
TEST_F(ViewMsgModelTest, MessagesShowOneByOneOldestFirst) {
    ViewMsgModel model(main, alice, requests);
    queue(alice, "first");
    queue(bob, "bob's");
    queue(alice, "second");
    EXPECT_TRUE(model.nextEnabled());
    EXPECT_EQ(shown(model), "first");
    EXPECT_TRUE(model.nextEnabled());
    EXPECT_EQ(shown(model), "second");
    EXPECT_FALSE(model.nextEnabled());
    EXPECT_EQ(shown(model), "(none)");

    queue(alice, "arrived while the last one showed");
    EXPECT_TRUE(model.nextEnabled());
    // Two remain: bob's, which the model skipped, and the new one, which nextEnabled only looked
    // at without taking.
    EXPECT_EQ(main.link.pendingMsgs.size(), 2u);
}

TEST_F(ViewMsgModelTest, ASessionRequestGoesToItsWindowAndTheNextMessageShows) {
    openRequestWindows();
    ViewMsgModel model(main, alice, requests);
    queue(alice, "chess", MSG_SESSION_REQUEST);
    queue(alice, "hello");
    // The opener accepts the request on the way to "hello", so the queue ends empty.
    EXPECT_EQ(shown(model), "hello");
    EXPECT_EQ(opened, std::vector<std::string>{"chess"});
    EXPECT_TRUE(main.link.pendingMsgs.empty());
}

TEST_F(ViewMsgModelTest, SessionRequestsNoWindowCanTakeGoBackFirstInTheirOrder) {
    ViewMsgModel model(main, alice, requests);
    queue(bob, "bob's");
    queue(alice, "chess", MSG_SESSION_REQUEST);
    queue(alice, "dice", MSG_SESSION_REQUEST);
    queue(alice, "hello");
    // With no opener installed, both requests are taken, find no window and are put back ahead of
    // the other queued messages.
    EXPECT_EQ(shown(model), "hello");
    EXPECT_FALSE(model.nextEnabled());  // nothing more to show here
    EXPECT_EQ(shown(model), "(none)");
    // Back through the main window, where they were: ahead of bob's, still in order.
    std::vector<std::string> pending;
    for (const auto &msg : main.link.pendingMsgs) pending.push_back(msg->text);
    EXPECT_EQ(pending, (std::vector<std::string>{"chess", "dice", "bob's"}));
    // Each of the two requests is put back once while "hello" is fetched and once more on the
    // empty turn that follows: 2 × 2 = 4.
    EXPECT_EQ(main.putBack, 4);  // twice each: on "hello" and on the empty turn

    openRequestWindows();
    // Once an opener exists, the returned requests are delivered in queue order, and with no text
    // message behind them nothing is shown.
    EXPECT_TRUE(model.nextEnabled());
    EXPECT_EQ(shown(model), "(none)");
    EXPECT_EQ(opened, (std::vector<std::string>{"chess", "dice"}));
    // Only bob's message is left.
    ASSERT_EQ(main.link.pendingMsgs.size(), 1u);
}

TEST_F(ViewMsgModelTest, TimesShowInLocalTime) {
    // Forcing UTC fixes the local date and time of this epoch value whatever zone the host is in.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(ViewMsgModel::dateText(1700000000), "2023/11/14");
    EXPECT_EQ(ViewMsgModel::timeText(1700000000), "22:13:20");
}

}  // namespace
