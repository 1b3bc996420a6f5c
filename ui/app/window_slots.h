#pragma once

#include "core/qid.h"
#include "platform/gui/window_slot.h"

class ZynContact;
class ZynGroup;
class ZynLink;
class ZynMsg;
class wxWindow;

// The windows that several parts of the program open, one slot each. The folder that
// builds a window installs its creator from InstallWindowSlots(), the one list of
// installers (window_slots.cpp): the UI library is static, and an object file that
// only registered itself from a static initialiser would be left out by the linker.
struct WindowSlots {
    // The details sheet of any user (a stored contact's, or fetched from the server).
    WindowSlot<const QID &> viewDetail{"CViewDetailDlg"};
    // The send window of a contact.
    WindowSlot<ZynContact *> sendMsg{"CSendMsgDlg"};
    // The viewer of a contact's pending messages.
    WindowSlot<ZynContact *> viewMsg{"CViewMsgDlg"};
    // The user's own details, a new sheet each time.
    WindowSlot<> myDetail{"CModifyDetailDlg"};
    // A new find/add wizard.
    WindowSlot<> search{"CSearchWizard"};
    // A new message manager, on one party's node (nullptr: none chosen).
    WindowSlot<const QID *> msgManager{"CMsgMgrWnd"};
    // The system history (one at most: an open one comes to the front).
    WindowSlot<> sysHistory{"CSysHistoryDlg"};
    // A system message in its window, which keeps a copy.
    WindowSlot<const ZynMsg &> sysMsg{"CSysMsgDlg"};
    // A received session request in the session-request window, which keeps a copy.
    WindowSlot<const ZynMsg &> sessionRequest{"CSendRequestDlg"};
    // The chat window of a joined group.
    WindowSlot<ZynGroup *> groupChat{"CGroupMsgDlg"};
    // The group wizards, one of each at most: an open one comes to the front and is
    // returned instead of a second.
    WindowSlot<> groupCreate{"CGroupCreateWizard"};
    WindowSlot<> groupSearch{"CGroupSearchWizard"};
    // A new information sheet of a joined group.
    WindowSlot<ZynGroup *> groupInfo{"CGroupInfoDlg"};
    // The options sheet over a window, modal, on page 0 (general) or 1 (replies): true
    // when the user closed it with OK, the link's options then edited and saved.
    ModalSlot<wxWindow *, ZynLink &, int> optionSheet{"CSysOptionDlg"};
};

WindowSlots &windowSlots();

// Installs every window's creator; the start-up calls it once before the main window.
void InstallWindowSlots();
