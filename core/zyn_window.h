#pragma once

#include <cstdint>

#include "core/qid.h"

// Window type codes of the registry.
enum {
    WINDOW_SEND_MSG = 0,
    WINDOW_SEND_REQUEST = 1,
    WINDOW_VIEW_DETAIL = 2,
    WINDOW_MODIFY_DETAIL = 3,
    WINDOW_SEARCH = 4,
    WINDOW_REG_WIZARD = 5,
    WINDOW_SYS_MSG = 6,
    WINDOW_VIEW_MSG = 7,
    WINDOW_SYS_HISTORY = 8,
    WINDOW_ADD_FRIEND = 9,
    WINDOW_DEL_FRIEND = 10,
    WINDOW_GROUP_CREATE = 11,
    WINDOW_GROUP_SEARCH = 12,
    // The sends of closed send windows that still wait for their answer.
    WINDOW_CLOSED_SENDS = 13,
    // A message manager: waits for nothing, but belongs to the user it was opened for.
    WINDOW_MSG_MGR = 14,
};

// The part of a window that waits for a server or peer answer. It is in the link's
// registry from construction until close() or destruction, whichever comes first.
class ZynWindow {
public:
    // qid nullptr: the window is about no user.
    ZynWindow(int type, const QID *qid);
    virtual ~ZynWindow();
    ZynWindow(const ZynWindow &) = delete;
    ZynWindow &operator=(const ZynWindow &) = delete;

    // True when the window waits for seq.
    virtual bool isSeq(uint32_t seq) const { return seq == this->seq; }
    virtual void onAck(uint32_t seq) { (void)seq; }
    virtual void onSendError(uint32_t seq) { (void)seq; }
    // Leaves the registry at once (unregister()), then ends the window: a modeless
    // window destroys itself, a modal one ends its loop. Toolkit windows are destroyed
    // later than they are closed, so the registry must not wait for the destructor.
    virtual void close() = 0;
    // True while the window holds text the user typed and has not sent: closing it loses
    // that text.
    virtual bool holdsUnsentText() const { return false; }

    // Takes the window out of the link's registry; nothing when it is not in it. Public
    // so that the dialog bases can take a closing window out whatever derives from them.
    void unregister();
    // Back into the registry after unregister(), for a window that asks again.
    void reenter();

    int type;
    QID qid;
    uint32_t seq = 0;  // 0: waits for nothing
};

// The part of a group's chat window.
class GroupWindow {
public:
    explicit GroupWindow(uint32_t groupId);
    virtual ~GroupWindow();
    GroupWindow(const GroupWindow &) = delete;
    GroupWindow &operator=(const GroupWindow &) = delete;

    virtual void onAck() {}
    virtual void onSendError() {}
    // As ZynWindow::close().
    virtual void close() = 0;
    // As ZynWindow::holdsUnsentText().
    virtual bool holdsUnsentText() const { return false; }

    // As ZynWindow::unregister().
    void unregister();

    uint32_t groupId;
    uint32_t seq = 0;
};
