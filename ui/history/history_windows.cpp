/*
 * Installs the message manager's factory. It makes nothing when there is no main window; otherwise
 * it opens a manager and shows the given contact.
 */
#include "ui/history/history_windows.h"

#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/history/msg_mgr_wnd.h"

void InstallHistoryWindows() {
    windowSlots().msgManager.install([](const QID *qid) -> wxWindow * {
        MainWindow *main = mainWindow();
        if (main == nullptr) return nullptr;
        auto *manager = new CMsgMgrWnd(main->GetLink(), main->GetContactFolders());
        manager->ShowContact(qid);
        return manager;
    });
}
