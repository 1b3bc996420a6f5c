#include "ui/app/window_slots.h"

#include "ui/chat/chat_windows.h"
#include "ui/contacts/contact_windows.h"
#include "ui/contacts/detail_windows.h"
#include "ui/groups/group_windows.h"
#include "ui/history/history_windows.h"
#include "ui/options/sys_option_dlg.h"
#include "ui/register/register_windows.h"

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
    InstallGroupWindows();
    InstallHistoryWindows();
    InstallRegistration();
    InstallOptionSheet();
}
