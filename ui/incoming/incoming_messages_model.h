#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/app/link_bridge.h"

class IncomingWindows;
class PendingQueue;
class ZynContact;
class ZynLink;
class ZynMsg;
class ZynetModel;

// Folders of the contact list that received messages put users into or look at.
enum : int {
    kFriendsFolder = 0,
    kVisitorsFolder = 1,
    kStrangersFolder = 3,
    kBlacklistFolder = 4,
};

// What received messages ask of the rest of the program.
class IncomingActions {
public:
    // The main window's AddContact: the user in folder 0 to 4, nullptr when it failed.
    virtual ZynContact *AddContact(const QID &qid, int folder) = 0;
    // The automatic reply, the way the link chooses (peer session or server).
    virtual void sendAutoReply(const QID &qid, const std::string &text) = 0;
    // Asks the server for the user's profile.
    virtual void requestUserInfo(const QID &qid) = 0;
    // The sequence number of the request the server reply being handled answers.
    virtual uint32_t answeredSeq() = 0;

protected:
    ~IncomingActions() = default;
};

// Received contact, system, web-visitor and group messages: each is stored, played,
// answered and then shown, queued or put into a chat window, in that order. Blocked
// senders never arrive here (the link drops them).
class IncomingMessages : public MessageEvents {
public:
    // Windows that open by themselves for web visitors, at most: a page's visitors may
    // come in a crowd, and the ones beyond wait in the queue.
    static constexpr int kMaxVisitorWindows = 4;

    IncomingMessages(ZynLink &link, ZynetModel &list, PendingQueue &queue, IncomingWindows &windows,
                     IncomingActions &actions);

    // False when the history did not take the message: nothing of it is shown, the
    // user is told (once), and the message comes again.
    bool onRecvMsg(std::unique_ptr<ZynMsg> msg) override;
    void onRecvGroupMsg(std::unique_ptr<ZynMsg> msg) override;
    bool onWebMessage(uint32_t uin, const std::string &text, uint32_t when) override;
    void groupLeft(uint32_t groupId) override;

private:
    // The contact's message after it was stored: into its chat window with chat mode,
    // else queued, and the viewer told or opened.
    void showOrQueue(ZynContact &contact, std::unique_ptr<ZynMsg> msg);
    // False for a web visitor without a window of its own while kMaxVisitorWindows
    // windows of visitors are open.
    bool mayOpenWindowFor(const ZynContact &contact) const;
    bool shouldAutoReply(const ZynMsg &msg) const;

    ZynLink &link_;
    ZynetModel &list_;
    PendingQueue &queue_;
    IncomingWindows &windows_;
    IncomingActions &actions_;
};
