#include "ui/app/window_slots.h"

#include "ui/chat/chat_windows.h"
#include "ui/contacts/contact_windows.h"
#include "ui/contacts/detail_windows.h"
#include "ui/history/history_windows.h"
#include "ui/main/registration_hook.h"
#include "ui/options/sys_option_dlg.h"

WindowSlots &windowSlots() {
    static WindowSlots slots;
    return slots;
}

void InstallWindowSlots() {
    // One line per folder that builds a window of a slot, calling that folder's
    // installer.
    InstallChatWindows();
    InstallContactWindows();
    InstallDetailWindows();
    InstallHistoryWindows();
    InstallRegistration();
    InstallOptionSheet();
}
