/*
 * Provides a fixture and recording windows for the incoming-message models. The fixture owns a
 * link, a contact list with five folders, a pending queue, IncomingMessages and PendingOpener, and
 * it plays the rest of the program itself through IncomingActions. Window and tray requests become
 * strings in calls vectors. RecordingWindows keeps an OpenWindow for each contact window it opens,
 * so models that look for a registered window find one. History is written to a temporary data
 * folder, and helpers read it back and turn the queue and the jump list into short lines for
 * EXPECT_THAT.
 */
#pragma once

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/group.h"
#include "core/link.h"
#include "core/records.h"
#include "core/user_files.h"
#include "core/zyn_window.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_sound_player.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/widgets/out_bar_fakes.h"
#include "ui/incoming/incoming_messages_model.h"
#include "ui/incoming/incoming_windows.h"
#include "ui/incoming/pending_opener_model.h"
#include "ui/incoming/pending_queue_model.h"
#include "ui/widgets/zynet_model.h"

// A registered window of the link, as an opened conversation window would be.
class OpenWindow : public ZynWindow {
public:
    OpenWindow(int type, const QID &qid) : ZynWindow(type, &qid) {}
    // close() only unregisters the window from the link.
    void close() override { unregister(); }
};

class OpenGroupWindow : public GroupWindow {
public:
    // Keyed by group id rather than by QID.
    explicit OpenGroupWindow(uint32_t groupId) : GroupWindow(groupId) {}
    void close() override { unregister(); }
};

// The tray and the system button, as lines.
class RecordingQueueView : public PendingQueueView {
public:
    void startTrayFlash() override { calls.push_back("flash on"); }
    void stopTrayFlash() override { calls.push_back("flash off"); }
    void restoreSysMsgButton() override { calls.push_back("sys button"); }
    std::vector<std::string> calls;
};

// The conversation windows, as lines ("chat 10002 hello"); a window opened for a contact
// or group is registered with the link, as the real ones register themselves.
class RecordingWindows : public IncomingWindows {
public:
    // Takes a message only when both flags are true. Otherwise it returns false, so the model
    // keeps the message queued. A shown message opens or reuses a send window for the contact
    // before the line is recorded.
    bool showInChat(ZynContact &contact, const ZynMsg &msg) override {
        if (!canOpen || !canShow) return false;
        open(WINDOW_SEND_MSG, contact.qid);
        calls.push_back("chat " + contact.qid.toString() + " " + msg.text);
        return true;
    }
    // Records the request even when canOpen is false, unlike showInChat, so tests also see
    // attempts that failed.
    bool openChat(ZynContact &contact) override {
        calls.push_back("send window " + contact.qid.toString());
        if (!canOpen) return false;
        open(WINDOW_SEND_MSG, contact.qid);
        return true;
    }
    void openViewer(ZynContact &contact) override {
        // A viewer always opens and registers a VIEW_MSG window for the contact.
        calls.push_back("viewer " + contact.qid.toString());
        open(WINDOW_VIEW_MSG, contact.qid);
    }
    void enableNextButton(ZynContact &contact) override {
        calls.push_back("next " + contact.qid.toString());
    }
    // No window is registered for a group chat; tests that need one build an OpenGroupWindow.
    bool showInGroupChat(ZynGroup &group, const ZynMsg &msg) override {
        if (!canOpen || !canShow) return false;
        calls.push_back("group " + std::to_string(group.id) + " " + msg.text);
        return true;
    }
    bool openGroupChat(ZynGroup &group) override {
        calls.push_back("group window " + std::to_string(group.id));
        return canOpen;
    }
    bool openSysMsg(const ZynMsg &msg) override {
        calls.push_back("sysmsg " + msg.text);
        return canOpen;
    }
    void openSysHistory() override { calls.push_back("sys history"); }
    bool openSessionRequest(const ZynMsg &msg) override {
        calls.push_back("request " + msg.qid.toString() + " " + msg.text);
        return canOpen;
    }
    void openDetails(const QID &qid) override { calls.push_back("details " + qid.toString()); }

    // Adds an OpenWindow only when none with this type and key exists. For example, two chats to
    // 10002 leave one window.
    void open(int type, const QID &qid) {
        for (const auto &window : windows) {
            if (window->type == type && window->qid == qid) return;
        }
        windows.push_back(std::make_unique<OpenWindow>(type, qid));
    }

    bool canOpen = true;
    bool canShow = true;  // false: windows open but take no message
    std::vector<std::string> calls;
    // A list, so a test can drop its oldest window with pop_front.
    std::list<std::unique_ptr<OpenWindow>> windows;
};

// The link, the contact list and the unread queue of a signed-in user with sounds on, its
// history in a folder of its own; windows and the rest of the program record what they
// are asked.
class IncomingFixture : public ::testing::Test, public IncomingActions {
protected:
    // The list takes its timers from timers, which is declared before it.
    IncomingFixture() : list(timers.factory()) {
        // The history goes into the temporary folder, with a trailing slash added to its path.
        setDataDir(data.path() + "/");
        list.setView(&barView);
        // Lets the list look up contacts in the link.
        list.findLinkContact = [this](const QID &qid) { return link.findContact(qid); };
        // Added in this order, the folders get indexes 0 friends, 1 web, 2 groups, 3 strangers and
        // 4 blacklist, which the tests' folder numbers match.
        for (const char *name : {"friends", "web", "groups", "strangers", "blacklist"}) {
            list.addFolder(name);
        }
        link.myInfo.qid = QID(10001);
        link.myInfo.nick = "me";
        link.myInfo.status = STATUS_ONLINE;
        link.options.flags = OPT_SOUND;
        link.options.sounds[SOUND_MSG] = "msg.wav";
        link.options.sounds[SOUND_SYSMSG] = "system.wav";
    }

    // IncomingActions
    ZynContact *AddContact(const QID &qid, int folder) override {
        // Records the call, then really adds the contact, so the model's later lookups find it.
        calls.push_back("add " + qid.toString() + " " + std::to_string(folder));
        return addContact(qid, folder);
    }
    void sendAutoReply(const QID &qid, const std::string &text) override {
        calls.push_back("reply " + qid.toString() + " " + text);
    }
    void requestUserInfo(const QID &qid) override { calls.push_back("info " + qid.toString()); }
    // The request number of the reply being handled, as the tests set it through answered; 0 means
    // no request.
    uint32_t answeredSeq() override { return answered; }

    // An existing contact is taken out of the list and reinserted into the folder, keeping its
    // nick and face but taking the new type and flags. A new one gets "n" plus its number and face
    // uin % 85, so 10002 gets face 57.
    ZynContact *addContact(const QID &qid, int folder, uint32_t flags = 0) {
        ZynContact *contact = link.findContact(qid);
        if (contact) list.removeContactItem(qid);
        if (!contact) {
            link.contacts.push_back(std::make_unique<ZynContact>());
            contact = link.contacts.back().get();
            contact->qid = qid;
            contact->nick = "n" + qid.formatUin();
            contact->face = static_cast<uint8_t>(qid.uin % 85);
        }
        contact->type = ZynetModel::kindOfFolder(folder);
        contact->flags = flags;
        list.insertContact(folder, contact);
        return contact;
    }
    // The contact leaves the link and the list, the way deleting it does, queue untouched.
    void forget(const QID &qid) {
        list.removeContactItem(qid);
        link.contacts.remove_if([&](const auto &contact) { return contact->qid == qid; });
    }
    ZynGroup *joinGroup(uint32_t id, int msgOption = GROUP_MSG_PROMPT) {
        // The group is created with an empty name. msgOption decides whether its messages are
        // prompted into the queue or popped up.
        ZynGroup *group = link.createGroup("", id);
        group->msgOption = msgOption;
        list.addGroupItem(group);
        return group;
    }

    static std::unique_ptr<ZynMsg> message(uint8_t type, const QID &from, const std::string &text,
                                           uint8_t flags = MSG_FLAG_INCOMING | MSG_FLAG_RELAYED) {
        auto msg = std::make_unique<ZynMsg>();
        msg->type = type;
        msg->flags = flags;
        msg->qid = from;
        msg->text = text;
        // Every message gets the same time, 1000.
        msg->when = 1000;
        return msg;
    }
    static std::unique_ptr<ZynMsg> groupMessage(uint32_t groupId, const QID &from,
                                                const std::string &text) {
        auto msg = message(MSG_TEXT, from, text);
        msg->groupId = groupId;
        return msg;
    }

    // The history's texts of a party (nullptr: the system messages), oldest first.
    std::vector<std::string> history(const QID *qid) {
        std::list<std::unique_ptr<ZynMsg>> msgs;
        // Reads from the start (0). The result of loadMsgs is not checked, so a failed load gives
        // an empty vector.
        loadMsgs(qid, msgs, 0);
        std::vector<std::string> texts;
        for (const auto &msg : msgs) texts.push_back(msg->text);
        return texts;
    }
    // The queue as "<key> <text>" lines, group messages as "g<id> <text>".
    std::vector<std::string> queued() const {
        std::vector<std::string> lines;
        for (const auto &msg : link.pendingMsgs) {
            lines.push_back(
                (msg->groupId ? "g" + std::to_string(msg->groupId) : msg->qid.toString()) + " " +
                msg->text);
        }
        return lines;
    }
    // The jumping items as keys, groups as "g<id>".
    std::vector<std::string> jumping() const {
        std::vector<std::string> keys;
        for (const ItemMark &mark : list.jumpList()) {
            // A mark with an empty qid belongs to a group.
            keys.push_back(mark.qid.isEmpty() ? "g" + std::to_string(mark.groupId)
                                              : mark.qid.toString());
        }
        return keys;
    }

    // Member order matters: link is built on ui, list on timers, and queue, incoming and opener on
    // the members above them, so each must stay after what it takes.
    TempFolder data;
    FakeSoundPlayer sound;
    FakeLinkUi ui;
    ZynLink link{ui};
    FakeTimers timers;
    FakeBarView barView;
    ZynetModel list;
    RecordingQueueView view;
    RecordingWindows windows;
    std::vector<std::string> calls;
    uint32_t answered = 0;
    PendingQueue queue{link, list, view};
    IncomingMessages incoming{link, list, queue, windows, *this};
    // Counts how often the opener asked to show the main window.
    int mainShown = 0;
    PendingOpener opener{link, list, queue, windows, [this] { ++mainShown; }};
};
