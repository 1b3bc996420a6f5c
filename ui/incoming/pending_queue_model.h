#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/qid.h"

class ZynGroup;
class ZynLink;
class ZynMsg;
class ZynetModel;

// What the main window shows of the unread queue besides the jumping items.
class PendingQueueView {
public:
    // The first message entered the empty queue: the tray icon starts flashing.
    virtual void startTrayFlash() = 0;
    // The last message left it: the flashing stops and the status shows again.
    virtual void stopTrayFlash() = 0;
    // No system message is pending any more: the system button gets its picture back.
    virtual void restoreSysMsgButton() = 0;

protected:
    ~PendingQueueView() = default;
};

// The picture the flashing tray icon shows in its on phase for a pending message.
struct PendingIcon {
    enum Kind { None, System, Group, Face };
    Kind kind = None;
    const ZynGroup *group = nullptr;  // Group: the group whose picture it is
    int face = 0;                     // Face: the sender's face, online variant
};

// The main window's side of the link's unread queue: messages enter and leave it here,
// so the tray flash runs exactly while it holds anything and a contact's or group's item
// jumps exactly while it has a message in it.
class PendingQueue {
public:
    PendingQueue(ZynLink &link, ZynetModel &list, PendingQueueView &view);

    // Takes the message.
    void QueueMsg(std::unique_ptr<ZynMsg> msg);
    // The first pending message of qid, or with nullptr the first pending message if it is
    // a system message; taken out and handed over. nullptr when there is none.
    std::unique_ptr<ZynMsg> TakePendingMsg(const QID *qid);
    // The first pending text message of qid (text or automatic reply), taken out.
    std::unique_ptr<ZynMsg> TakePendingText(const QID &qid);
    // Every pending message of the group, in queue order.
    std::vector<std::unique_ptr<ZynMsg>> TakeGroupMsgs(uint32_t groupId);
    // A message just taken goes back where it was first: at the front, behind the system
    // messages (which always stand first), with its flash and jump as before.
    void PutBack(std::unique_ptr<ZynMsg> msg);

    // A contact or group that is gone takes its pending messages and jumping item with
    // it (its history stays).
    void RemoveContact(const QID &qid);
    void RemoveGroup(uint32_t groupId);
    // The user was unloaded and the link dropped every pending message: nothing jumps or
    // flashes any more, and the system button has its picture back.
    void ForgetAll();

private:
    // Before a message enters: the flash and the jump of its item as they must then be.
    void beforeEntering(const ZynMsg &msg);
    // After messages left the queue: the jump of that party and the flash as they now are.
    void afterTaking(const ZynMsg &taken);
    template <typename Match>
    std::vector<std::unique_ptr<ZynMsg>> takeAll(Match match);

    ZynLink &link_;
    ZynetModel &list_;
    PendingQueueView &view_;
};

// Text messages are the ones a chat window shows.
bool isTextMsg(const ZynMsg &msg);

// What the tray flash asks on each tick: the first pending message (nullptr when nothing
// is pending) and its picture, none when its contact or group is gone.
const ZynMsg *firstPendingMsg(const ZynLink &link);
PendingIcon pendingIconOf(const ZynLink &link, const ZynMsg &msg);
