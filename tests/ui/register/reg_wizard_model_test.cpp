/*
 * Tests RegWizardModel against a fake server that records requests. It covers the page order and
 * buttons for new and existing numbers, and how the Finish page's display, texts, buttons, Cancel
 * state and sent requests follow connect results, replies and time-outs. Each table case builds a
 * fresh server and model, sets the mode, activates a page, replays named events through play, then
 * compares each observable. The sequence numbers returned by the fake let the time-out cases tell
 * the pending request from an older one.
 */
#include "ui/register/reg_wizard_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the requests and answers each with the next sequence number.
struct RecordingServer final : RegServer {
    // Each request is logged by name with its arguments and answered with the next sequence
    // number.
    uint32_t registerNewUin() override { return log("newuin"); }
    uint32_t login(uint32_t uin, const std::string &password) override {
        return log("login " + std::to_string(uin) + " " + password);
    }
    uint32_t getContactList() override { return log("contacts"); }
    uint32_t getRemoteContactList() override { return log("remote"); }
    void logout() override { log("logout"); }

    uint32_t log(const std::string &what) {
        sent.push_back(what);
        // lastSeq starts at 100, so the first request gets 101; the domain test checks this
        // through seq().
        return ++lastSeq;
    }
    std::vector<std::string> sent;
    uint32_t lastSeq = 100;
};

struct NavCase {
    int mode;
    int page;
    int next;
    int back;
    // next and back are what nextPage and backPage must return for page in this mode.
    int buttons;  // set when the page becomes active
};

}  // namespace

TEST(RegWizardModel, PageOrderAndButtonsForBothModes) {
    const NavCase cases[] = {
        {REG_MODE_NEW, REG_PAGE_MODE, REG_PAGE_BASIC, REG_PAGE_MODE, REG_NEXT},
        {REG_MODE_NEW, REG_PAGE_BASIC, REG_PAGE_COMM, REG_PAGE_MODE, REG_BACK | REG_NEXT},
        {REG_MODE_NEW, REG_PAGE_COMM, REG_PAGE_MISC, REG_PAGE_BASIC, REG_BACK | REG_NEXT},
        {REG_MODE_NEW, REG_PAGE_MISC, REG_PAGE_NETWORK, REG_PAGE_COMM, REG_BACK | REG_NEXT},
        {REG_MODE_NEW, REG_PAGE_NETWORK, REG_PAGE_FINISH, REG_PAGE_MISC, REG_BACK | REG_NEXT},
        {REG_MODE_NEW, REG_PAGE_FINISH, REG_PAGE_FINISH, REG_PAGE_NETWORK, REG_DISABLEDFINISH},
        // An existing number skips the three profile pages both ways.
        {REG_MODE_EXISTING, REG_PAGE_MODE, REG_PAGE_NETWORK, REG_PAGE_MODE, REG_NEXT},
        {REG_MODE_EXISTING, REG_PAGE_NETWORK, REG_PAGE_FINISH, REG_PAGE_MODE, REG_BACK | REG_NEXT},
        {REG_MODE_EXISTING, REG_PAGE_FINISH, REG_PAGE_FINISH, REG_PAGE_NETWORK, REG_DISABLEDFINISH},
    };
    for (const NavCase &c : cases) {
        // A fresh server and model per case, so no state carries over from the previous case.
        RecordingServer server;
        RegWizardModel model(server);
        model.mode = c.mode;
        model.activate(c.page);
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " page " + std::to_string(c.page));
        EXPECT_EQ(model.nextPage(c.page), c.next);
        EXPECT_EQ(model.backPage(c.page), c.back);
        EXPECT_EQ(model.buttons(), c.buttons);
        // Cancel stays enabled on every page before any reply.
        EXPECT_TRUE(model.cancelEnabled());
    }
}

namespace {

// One run of the Finish page from its activation, then the events in order, then
// where the page ended.
struct FinishCase {
    const char *name;
    int mode;
    std::vector<std::string> events;
    RegDisplay display;
    // title and text are the ids the model returns from titleId and textId.
    int title;
    int text;
    int buttons;
    bool cancel;
    bool done;
    // The exact list of requests the fake server must have logged, in order.
    std::vector<std::string> sent;
};

// Maps an event name to a model call. "login N" parses the error code after the six-character
// prefix. "timeout pending" uses the current sequence and "timeout stale" the one before it, so
// only a time-out of the latest request counts. Any unknown name fails the test.
void play(RegWizardModel &model, const std::string &event) {
    if (event == "connect")
        model.onConnect(true);
    else if (event == "noconnect")
        model.onConnect(false);
    else if (event == "uin 10001")
        model.onNewUIN(QID(10001));
    else if (event == "uin 0")
        model.onNewUIN(QID(0));
    else if (event.rfind("login ", 0) == 0)
        model.onLoginReply(static_cast<uint8_t>(std::stoi(event.substr(6))));
    else if (event == "contacts")
        model.onContactListReply();
    else if (event == "domain")
        model.onDomainReply("remote.example");
    else if (event == "timeout pending")
        model.onTimeout(model.seq());
    else if (event == "timeout stale")
        model.onTimeout(model.seq() - 1);
    else if (event == "to network")
        model.activate(REG_PAGE_NETWORK);
    else if (event == "to finish")
        model.activate(REG_PAGE_FINISH);
    else
        FAIL() << event;
}

}  // namespace

TEST(RegWizardModel, FinishPageDisplaysFollowRepliesAndPendingTimeOuts) {
    // After a failure the user can go Back but cannot finish.
    const int failed = REG_BACK | REG_DISABLEDFINISH;
    // clang-format off
    const FinishCase cases[] = {
        {"waiting", REG_MODE_NEW, {}, RegDisplay::Waiting, 110, 111, REG_DISABLEDFINISH, true, false, {}},
        {"new number", REG_MODE_NEW, {"connect", "uin 10001"}, RegDisplay::NewNumber, 151, 113,
         REG_FINISH, false, true, {"newuin"}},
        {"server gives 0", REG_MODE_NEW, {"connect", "uin 0"}, RegDisplay::ServerError, 152, 114,
         REG_DISABLEDFINISH, true, false, {"newuin"}},
        {"no connection", REG_MODE_NEW, {"noconnect"}, RegDisplay::Failed, 152, 150, failed, true,
         false, {}},
        {"new number times out", REG_MODE_NEW, {"connect", "timeout pending"}, RegDisplay::Failed,
         152, 150, failed, true, false, {"newuin"}},
        {"stale time-out ignored", REG_MODE_NEW, {"connect", "timeout stale"}, RegDisplay::Waiting,
         110, 111, REG_DISABLEDFINISH, true, false, {"newuin"}},
        {"wrong password", REG_MODE_EXISTING, {"connect", "login 2"}, RegDisplay::LoginRefused, 152,
         117, failed, true, false, {"login 20002 pw"}},
        {"no such user", REG_MODE_EXISTING, {"connect", "login 1"}, RegDisplay::LoginRefused, 152,
         177, failed, true, false, {"login 20002 pw"}},
        {"lists downloaded", REG_MODE_EXISTING, {"connect", "login 0", "contacts", "domain"},
         RegDisplay::Downloaded, 151, 182, REG_FINISH, true, true,
         {"login 20002 pw", "contacts", "remote", "logout"}},
        {"remote list times out after the list", REG_MODE_EXISTING,
         {"connect", "login 0", "contacts", "timeout pending"}, RegDisplay::Downloaded, 151, 182,
         REG_FINISH, true, true, {"login 20002 pw", "contacts", "remote"}},
        {"list times out", REG_MODE_EXISTING, {"connect", "login 0", "timeout pending"},
         RegDisplay::Failed, 152, 150, failed, true, false, {"login 20002 pw", "contacts"}},
        // The user went back to the network page; the reply still updates the buttons.
        {"reply on another page", REG_MODE_NEW, {"connect", "to network", "uin 10001"},
         RegDisplay::NewNumber, 151, 113, REG_FINISH, false, true, {"newuin"}},
        {"failure on another page", REG_MODE_EXISTING, {"connect", "to network", "login 2"},
         RegDisplay::LoginRefused, 152, 117, failed, true, false, {"login 20002 pw"}},
        // Back from a failure and forward again repeats the request.
        {"again after failure", REG_MODE_NEW,
         {"connect", "timeout pending", "to network", "to finish", "connect", "uin 10001"},
         RegDisplay::NewNumber, 151, 113, REG_FINISH, false, true, {"newuin", "newuin"}},
    };
    // clang-format on
    for (const FinishCase &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingServer server;
        RegWizardModel model(server);
        model.mode = c.mode;
        // The number and password matter only in existing mode, where the login is logged as
        // "login 20002 pw".
        model.uin = 20002;
        model.password = "pw";
        model.activate(REG_PAGE_FINISH);
        // Example trace for "lists downloaded": connect sends the login, login 0 sends contacts,
        // the contacts reply sends remote, and the domain reply sends logout. The page then shows
        // Downloaded with Finish enabled.
        for (const std::string &event : c.events) play(model, event);
        EXPECT_EQ(model.display(), c.display);
        EXPECT_EQ(model.titleId(), c.title);
        EXPECT_EQ(model.textId(), c.text);
        EXPECT_EQ(model.buttons(), c.buttons);
        EXPECT_EQ(model.cancelEnabled(), c.cancel);
        EXPECT_EQ(model.done(), c.done);
        // busy is true exactly while the display is Waiting.
        EXPECT_EQ(model.busy(), c.display == RegDisplay::Waiting);
        EXPECT_EQ(server.sent, c.sent);
    }
}

TEST(RegWizardModel, KeepsTheNumberAndDomainTheServerGave) {
    RecordingServer server;
    RegWizardModel model(server);
    model.activate(REG_PAGE_FINISH);
    model.onConnect(true);
    EXPECT_EQ(model.seq(), 101u);
    model.onNewUIN(QID(10001, "example.org"));
    EXPECT_EQ(model.qid().toString(), "10001@example.org");
    // Activating Finish again clears the number to 0, but done stays true.
    model.activate(REG_PAGE_FINISH);  // a new attempt forgets the number
    EXPECT_EQ(model.qid().uin, 0u);
    EXPECT_TRUE(model.done());  // done never goes back

    RegWizardModel existing(server);
    existing.mode = REG_MODE_EXISTING;
    existing.activate(REG_PAGE_FINISH);
    existing.onConnect(true);
    existing.onLoginReply(0);
    existing.onContactListReply();
    existing.onDomainReply("remote.example");
    // The domain is taken from the domain reply of the existing-number flow.
    EXPECT_EQ(existing.domain(), "remote.example");
}
