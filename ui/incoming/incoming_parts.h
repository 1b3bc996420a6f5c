#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/incoming/finder_replies_model.h"
#include "ui/incoming/incoming_messages_model.h"
#include "ui/incoming/incoming_windows.h"
#include "ui/incoming/pending_opener_model.h"
#include "ui/incoming/pending_queue_model.h"

class LinkBridge;
class MainWindow;

// The program's answers to what received messages ask: contacts through the main
// window, replies and profiles through the link.
class LinkIncomingActions : public IncomingActions {
public:
    LinkIncomingActions(ZynLink &link, MainWindow &main) : link_(link), main_(main) {}

    ZynContact *AddContact(const QID &qid, int folder) override;
    void sendAutoReply(const QID &qid, const std::string &text) override;
    void requestUserInfo(const QID &qid) override;
    uint32_t answeredSeq() override;

private:
    ZynLink &link_;
    MainWindow &main_;
};

// Everything the main window does with received messages, server replies for waiting
// windows and the unread queue, put together and installed on the bridge while it lives.
class IncomingParts {
public:
    // showMain: the main window comes into view when the next message is asked for and
    // nothing is pending.
    IncomingParts(ZynLink &link, ZynetModel &list, PendingQueueView &view, MainWindow &main,
                  LinkBridge &bridge, std::function<void()> showMain);
    ~IncomingParts();
    IncomingParts(const IncomingParts &) = delete;
    IncomingParts &operator=(const IncomingParts &) = delete;

private:
    LinkBridge &bridge_;
    SlotIncomingWindows windows_;
    LinkIncomingActions actions_;

public:
    PendingQueue queue;
    PendingOpener opener;

private:
    IncomingMessages messages_;
    FinderReplies finders_;
};
