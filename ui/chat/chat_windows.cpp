#include "ui/chat/chat_windows.h"

#include "core/link.h"
#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/chat/sys_history_dlg.h"

void InstallChatWindows() {
    windowSlots().sysHistory.install([]() -> wxWindow * {
        ZynLink &link = mainWindow()->GetLink();
        if (auto *open = dynamic_cast<CSysHistoryDlg *>(link.findWindow(WINDOW_SYS_HISTORY))) {
            open->BringToFront();
            return open;
        }
        auto *window = new CSysHistoryDlg(mainWindow()->GetWindow());
        window->BringToFront();
        return window;
    });
}
