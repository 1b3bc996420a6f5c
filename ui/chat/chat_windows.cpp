/*
 * Installs the creators of the send window, the unread viewer and the system history into their
 * slots; each brings the open window of its type and key to the front, or makes one under the main
 * window.
 */
#include "ui/chat/chat_windows.h"

#include "core/link.h"
#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/chat/send_msg_dlg.h"
#include "ui/chat/sys_history_dlg.h"
#include "ui/chat/view_msg_dlg.h"

namespace {

// The open window of that type and key in front, or a new one made by make.
template <typename Window, typename Make>
wxWindow *bringOrMake(int type, const QID *qid, Make make) {
    ZynLink &link = mainWindow()->GetLink();
    auto *window = dynamic_cast<Window *>(link.findWindow(type, qid));
    if (window == nullptr) window = make();
    window->BringToFront();
    return window;
}

}  // namespace

void InstallChatWindows() {
    windowSlots().sendMsg.install([](ZynContact *contact) {
        // A null contact is looked up under a default QID, so a send window without a contact is
        // found again under that key.
        QID key = contact != nullptr ? contact->qid : QID();
        return bringOrMake<CSendMsgDlg>(WINDOW_SEND_MSG, &key, [contact] {
            return new CSendMsgDlg(contact, mainWindow()->GetWindow());
        });
    });
    windowSlots().viewMsg.install([](ZynContact *contact) {
        // Unlike the send window, contact must not be null here: its qid is the lookup key.
        return bringOrMake<CViewMsgDlg>(WINDOW_VIEW_MSG, &contact->qid, [contact] {
            return new CViewMsgDlg(contact, mainWindow()->GetWindow());
        });
    });
    windowSlots().sysHistory.install([] {
        // With no key, any open system history is reused, so at most one is made.
        return bringOrMake<CSysHistoryDlg>(WINDOW_SYS_HISTORY, nullptr, [] {
            return new CSysHistoryDlg(mainWindow()->GetWindow());
        });
    });
}
