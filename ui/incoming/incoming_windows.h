#pragma once

class ZynContact;
class ZynGroup;
class ZynMsg;
struct QID;

// The conversation windows that received messages and the unread queue open. The main
// window's side reaches them through the window slots (incoming_windows.cpp); the
// models decide when, from the link's window registry.
class IncomingWindows {
public:
    // A received message shown in the contact's send window, opened when none is; the
    // window keeps a copy. False when no window could take it.
    virtual bool showInChat(ZynContact &contact, const ZynMsg &msg) = 0;
    // The contact's send window (open or new) in front; false when none could be had.
    virtual bool openChat(ZynContact &contact) = 0;
    // The contact's viewer (open or new) in front; it takes its messages from the queue.
    virtual void openViewer(ZynContact &contact) = 0;
    // The contact's open viewer hears that another of its messages was queued.
    virtual void enableNextButton(ZynContact &contact) = 0;
    // A group message shown in the group's chat window, opened when none is (a copy).
    // False when no window could take it.
    virtual bool showInGroupChat(ZynGroup &group, const ZynMsg &msg) = 0;
    // The group's chat window, opened when none is; false when none could be had.
    virtual bool openGroupChat(ZynGroup &group) = 0;
    // A system message in a window of its own (a copy); false when none could be had.
    virtual bool openSysMsg(const ZynMsg &msg) = 0;
    // The system history (open or new) in front.
    virtual void openSysHistory() = 0;
    // A received session request in the session-request window (a copy); false when
    // none could be had.
    virtual bool openSessionRequest(const ZynMsg &msg) = 0;
    // The details sheet of a user.
    virtual void openDetails(const QID &qid) = 0;

protected:
    ~IncomingWindows() = default;
};

class ZynLink;

// The windows as the program has them: an open one is found in the link's registry, a
// new one comes from its window slot.
class SlotIncomingWindows : public IncomingWindows {
public:
    explicit SlotIncomingWindows(ZynLink &link) : link_(link) {}

    bool showInChat(ZynContact &contact, const ZynMsg &msg) override;
    bool openChat(ZynContact &contact) override;
    void openViewer(ZynContact &contact) override;
    void enableNextButton(ZynContact &contact) override;
    bool showInGroupChat(ZynGroup &group, const ZynMsg &msg) override;
    bool openGroupChat(ZynGroup &group) override;
    bool openSysMsg(const ZynMsg &msg) override;
    void openSysHistory() override;
    bool openSessionRequest(const ZynMsg &msg) override;
    void openDetails(const QID &qid) override;

private:
    ZynLink &link_;
};
