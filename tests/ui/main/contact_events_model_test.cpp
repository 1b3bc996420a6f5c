/*
 * Tests ContactEventsModel against a real ZynLink, ZynetModel and MainSession that are wired to a
 * fake UI, fake sounds and fake timers. The events covered are a contact coming online, a status
 * change, a contact going offline and a profile reply. SetUp builds the five folders and a
 * signed-in user. Each test adds its contacts through friendOf, which keeps the link's contact
 * vector and folder 0 of the list in step. No pop-up window ever opens: both callbacks append a
 * string to popups, so tests compare text and count, read played sounds from FakeSoundPlayer and
 * read flashing from the list's flash marks.
 */
#include "ui/main/contact_events_model.h"

#include <gtest/gtest.h>

#include "core/link.h"
#include "core/records.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "core/zyn_window.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_sound_player.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/main/session_view_fake.h"
#include "ui/app/waiting_windows.h"
#include "ui/main/main_session_model.h"
#include "ui/widgets/zynet_model.h"

namespace {

// Members are built in declaration order, and each one is declared after what it takes: link is
// built on ui, session on link, list and view, and events on link, list and session.
class ContactEventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // friendOf puts every contact into folder 0, which is the first folder added here.
        for (const char *name : {"friends", "web", "groups", "strangers", "blacklist"})
            list.addFolder(name);
        // The list finds contacts through the link, so a contact pushed into link.contacts is
        // found by its qid.
        list.findLinkContact = [this](const QID &qid) { return link.findContact(qid); };
        // These are the default options; the table test overrides the flags for each case.
        link.options.flags = OPT_ONLINE_NOTIFY | OPT_SOUND;
        // Gives the online sound a file name; the tests only check that something was played, not
        // which file.
        link.options.sounds[SOUND_ONLINE] = "global.wav";
        // A signed-in user.
        session.startUser();
        // The user's own status starts online; the invisible test checks that it changes from
        // this.
        link.myInfo.status = STATUS_ONLINE;
    }

    // Makes a contact whose nick is "n" plus its number (9001 gives "n9001"), hands it to
    // link.contacts and inserts the raw pointer into folder 0. The returned reference stays valid
    // across later calls because the vector holds unique_ptrs, so growth moves pointers, not
    // contacts.
    ZynContact &friendOf(uint32_t uin, uint32_t status, uint32_t flags) {
        auto made = std::make_unique<ZynContact>();
        made->qid = QID(uin);
        made->nick = "n" + std::to_string(uin);
        made->status = status;
        made->flags = flags;
        link.contacts.push_back(std::move(made));
        list.insertContact(0, link.contacts.back().get());
        return *link.contacts.back();
    }
    // True when any of the list's flash marks carries this number; the online test expects a mark
    // exactly when a sound was played.
    bool flashing(uint32_t uin) const {
        for (const ItemMark &mark : list.flashList())
            if (mark.qid.uin == uin) return true;
        return false;
    }

    FakeSoundPlayer sounds;
    FakeLinkUi ui;
    ZynLink link{ui};
    ZynetModel list{fakeTimers()};
    FakeSessionView view;
    MainSession session{link, list, view, fakeTimers()};
    std::vector<std::string> popups;
    // The first callback takes a contact and a text id and records "<id> <nick>", e.g. "200
    // n9001". The second takes ready text and records that text alone.
    ContactEventsModel events{
        link, list, session,
        [this](const ZynContact &c, int textId) {
            popups.push_back(std::to_string(textId) + " " + c.nick);
        },
        [this](const Picture &, const std::string &text, int) { popups.push_back(text); }};
};

TEST_F(ContactEventsTest, LiveOnlineNoticeSoundsFlashesAndPopsUpWhenAsked) {
    struct Case {
        const char *name;
        uint32_t optionFlags;
        uint32_t contactFlags;
        bool fromList;
        bool sound;
        bool popup;
    };
    const Case cases[] = {
        {"live, pop-up asked", OPT_ONLINE_NOTIFY | OPT_SOUND, CF_NOTIFY_ONLINE, false, true, true},
        {"live, no pop-up asked", OPT_ONLINE_NOTIFY | OPT_SOUND, 0, false, true, false},
        {"from the online list", OPT_ONLINE_NOTIFY | OPT_SOUND, CF_NOTIFY_ONLINE, true, false,
         false},
        {"notices off", OPT_SOUND, CF_NOTIFY_ONLINE, false, false, false},
    };
    // Each case takes a fresh number (9001 up to 9004), so the flash check cannot see a mark left
    // by an earlier case.
    uint32_t uin = 9000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Sounds and pop-ups are cleared per case so each case is judged on its own call.
        sounds.played.clear();
        popups.clear();
        link.options.flags = c.optionFlags;
        ZynContact &contact = friendOf(++uin, STATUS_ONLINE, c.contactFlags);
        // fromList marks a notice that came with the online list rather than a live one; the third
        // case expects it to give neither sound nor pop-up.
        events.onContactOnline(contact, c.fromList);
        EXPECT_EQ(!sounds.played.empty(), c.sound);
        EXPECT_EQ(flashing(uin), c.sound);
        EXPECT_EQ(popups.size(), c.popup ? 1u : 0u);
        if (c.popup) {
            EXPECT_EQ(popups[0], "200 n" + std::to_string(uin));
        }
    }
}

TEST_F(ContactEventsTest, OnlineAfterAwayNotifiesAwayAfterOnlineDoesNot) {
    ZynContact &contact = friendOf(9100, STATUS_ONLINE, CF_NOTIFY_ONLINE);
    // The contact already holds its new status and the second argument is the status it had, so
    // this call is online going away, which shows nothing.
    contact.status = STATUS_AWAY;
    events.onContactStatus(contact, STATUS_ONLINE);
    EXPECT_TRUE(popups.empty());
    // Away going back to online counts as coming online and gives the online pop-up.
    contact.status = STATUS_ONLINE;
    events.onContactStatus(contact, STATUS_AWAY);
    EXPECT_EQ(popups, (std::vector<std::string>{"200 n9100"}));
}

TEST_F(ContactEventsTest, StatusResortsTheList) {
    friendOf(9201, STATUS_OFFLINE, 0);
    ZynContact &later = friendOf(9202, STATUS_OFFLINE, 0);
    // Both contacts are offline, and the one inserted first sits at index 0 of folder 0.
    ASSERT_EQ(list.getContact(0, 0)->qid.uin, 9201u);
    later.status = STATUS_ONLINE;
    events.onContactStatus(later, STATUS_OFFLINE);
    // The status change re-sorts the list, so the contact now online leads the folder.
    EXPECT_EQ(list.getContact(0, 0)->qid.uin, 9202u);
}

TEST_F(ContactEventsTest, OfflinePopUpWithoutSoundAndRegardlessOfTheOption) {
    // Online notices are off here; the offline pop-up shows anyway, and it plays no sound.
    link.options.flags = OPT_SOUND;
    ZynContact &contact = friendOf(9300, STATUS_OFFLINE, CF_NOTIFY_OFFLINE);
    // Only the qid is passed; the model finds the contact and its nick itself.
    events.onUserOffline(contact.qid);
    EXPECT_EQ(popups, (std::vector<std::string>{"201 n9300"}));
    EXPECT_TRUE(sounds.played.empty());
}

TEST_F(ContactEventsTest, FriendWhoMakesUsInvisibleOnEveryNotice) {
    ZynContact &contact = friendOf(9400, STATUS_ONLINE, CF_GO_INVISIBLE);
    // CF_GO_INVISIBLE acts even on a notice from the online list, which in the table test gives no
    // sound or pop-up.
    events.onContactOnline(contact, true);
    EXPECT_EQ(link.myInfo.status, STATUS_INVISIBLE);
}

TEST_F(ContactEventsTest, ProfileReplyIsStoredAndShownWithoutResorting) {
    TempFolder folder;
    // Stored contacts are written under the data folder, so the test's files go to a temporary
    // folder; the path needs its trailing slash.
    setDataDir(folder.path() + "/");
    ZynContact &first = friendOf(9501, STATUS_OFFLINE, 0);
    friendOf(9502, STATUS_OFFLINE, 0);
    // The link has copied the profile already; a new nick that would sort last.
    first.nick = "zz";
    ZynInfo info;
    info.qid = first.qid;
    events.onUserInfo(info);
    // A profile reply does not re-sort the list: 9501 stays at index 0.
    EXPECT_EQ(list.getContact(0, 0)->qid.uin, 9501u);
    std::vector<std::unique_ptr<ZynContact>> stored;
    // Exactly one contact is stored, the one the reply named, with the nick it held at that
    // moment.
    ASSERT_TRUE(loadContacts(stored));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->nick, "zz");

    // A profile of nobody on the list stores nothing.
    info.qid = QID(9999);
    events.onUserInfo(info);
    stored.clear();
    ASSERT_TRUE(loadContacts(stored));
    // The count stays at one after the reply for 9999.
    EXPECT_EQ(stored.size(), 1u);
}

// A details sheet waiting for a profile, as the registry holds it.
class WaitingSheet : public ZynWindow, public DetailWindowReplies {
public:
    // All three sheets are built for qid 9601 and differ only in seq, the request number each
    // waits for; onUserInfo matches seq against the session's ackseq.
    WaitingSheet(const QID &qid, uint32_t waitsFor) : ZynWindow(WINDOW_VIEW_DETAIL, &qid) {
        seq = waitsFor;
    }
    // Records each nick delivered, so a test can count deliveries.
    void onUserInfo(const ContactInfo &info) override { shown.push_back(info.nick); }
    void close() override { unregister(); }
    std::vector<std::string> shown;
};

TEST_F(ContactEventsTest, ProfileReplyReachesTheSheetWaitingForItStrangersToo) {
    TempFolder folder;
    setDataDir(folder.path() + "/");
    // Replies are matched through the UDP session's ackseq, so a session must exist.
    ASSERT_TRUE(link.udpSession);
    WaitingSheet stranger(QID(9601), 41);
    WaitingSheet other(QID(9601), 42);
    WaitingSheet idle(QID(9601), 0);
    ZynInfo info;
    info.qid = QID(9601);  // no stored contact
    info.nick = "stranger";
    // The counts are running totals because shown is never cleared: after 41 the first sheet has
    // one, after 42 the second sheet gets its one, and 7 and 0 add nothing.
    struct Case {
        uint16_t answered;
        size_t strangerShown, otherShown;
    } cases[] = {
        {41, 1, 0},
        {42, 1, 1},
        {7, 1, 1},  // answers no sheet's request
        {0, 1, 1},  // answers nothing: never the sheet that waits for nothing
    };
    for (const Case &c : cases) {
        // ackseq is set before each reply, standing for the request the reply answers.
        link.udpSession->ackseq = c.answered;
        events.onUserInfo(info);
        EXPECT_EQ(stranger.shown.size(), c.strangerShown) << c.answered;
        EXPECT_EQ(other.shown.size(), c.otherShown) << c.answered;
        // The sheet with seq 0 must never be reached, not even by a reply that answers 0.
        EXPECT_TRUE(idle.shown.empty()) << c.answered;
    }
}

}  // namespace
