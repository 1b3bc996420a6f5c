#pragma once

#include <string>

struct QID;
class ZynContact;
class wxWindow;

// Installs the system-message and session-request windows into their window slots.
void InstallContactWindows();

// Adds qid as a friend in a new add-friend window (the add request goes out at once);
// the window.
wxWindow *OpenAddFriend(const QID &qid);
// Asks contact for a session of the plug-in name in a new session-request window.
wxWindow *OpenSendRequest(const std::string &name, ZynContact &contact);
