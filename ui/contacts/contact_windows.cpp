/*
 * Creates the contact windows, each owned by the main window. The slots get factories that build
 * one window per message, and the two Open functions build one directly and return it.
 */
#include "ui/contacts/contact_windows.h"

#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/contacts/send_request_dlg.h"
#include "ui/contacts/sys_msg_dlg.h"

void InstallContactWindows() {
    // Each message gets a window of its own, so none is ever left unshown.
    windowSlots().sysMsg.install(
        [](const ZynMsg &msg) { return new CSysMsgDlg(msg, mainWindow()->GetWindow()); });
    windowSlots().sessionRequest.install(
        [](const ZynMsg &msg) { return new CSendRequestDlg(msg, mainWindow()->GetWindow()); });
}

wxWindow *OpenAddFriend(const QID &qid) {
    return new CSysMsgDlg(qid, mainWindow()->GetWindow());
}

wxWindow *OpenSendRequest(const std::string &name, ZynContact &contact) {
    return new CSendRequestDlg(name, contact, mainWindow()->GetWindow());
}
