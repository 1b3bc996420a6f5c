#pragma once

#include <cstdint>
#include <functional>

class IncomingWindows;
class PendingQueue;
class ZynContact;
class ZynGroup;
class ZynLink;
class ZynetModel;

// The user's gestures that open unread messages: a double click on a contact or a group,
// the message command, the system button, and the next message (hot key, tray icon).
class PendingOpener {
public:
    // showMain: the main window comes into view (the queue was empty).
    PendingOpener(ZynLink &link, ZynetModel &list, PendingQueue &queue, IncomingWindows &windows,
                  std::function<void()> showMain);

    // A double click on the contact in the list's current folder.
    void OpenContact(ZynContact &contact);
    // A double click records the contact as the list's last click (ui/app/list_click.h).
    // The message command on the clicked contact: its send window in chat mode (with its
    // pending text messages) or when nothing is pending, else its viewer.
    void OnContactMessage();
    void OpenGroupChat(ZynGroup &group);
    // The first pending system message in its window, or the system history.
    void OnSysMsg();
    // The first pending message opens as its kind says; a message whose contact or group
    // is gone leaves the queue (its history stays) and the next one opens. Nothing
    // pending: the main window shows.
    void OpenNextMsg();

private:
    ZynLink &link_;
    ZynetModel &list_;
    PendingQueue &queue_;
    IncomingWindows &windows_;
    std::function<void()> showMain_;
};
