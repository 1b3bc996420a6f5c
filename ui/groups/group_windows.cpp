/*
 * Fills the window slots with the factories of the group windows. The chat and info dialogs are
 * made anew on each call. The create and search wizards are brought to the front when one of their
 * type is already registered with the link.
 */
#include "ui/groups/group_windows.h"

#include "core/link.h"
#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/groups/group_create_wizard.h"
#include "ui/groups/group_info_dlg.h"
#include "ui/groups/group_msg_dlg.h"
#include "ui/groups/group_search_wizard.h"

namespace {

// The registered wizard of that type in front, or a new one.
template <typename Wizard>
wxWindow *bringOrMakeWizard(int type) {
    ZynLink &link = mainWindow()->GetLink();
    // dynamic_cast gives null when the window registered under type is not a Wizard, so a new
    // wizard is made then too.
    auto *wizard = dynamic_cast<Wizard *>(link.findWindow(type));
    if (wizard == nullptr) return new Wizard(link);
    if (wizard->IsIconized()) wizard->Iconize(false);
    wizard->Show();
    wizard->Raise();
    return wizard;
}

}  // namespace

void InstallGroupWindows() {
    windowSlots().groupChat.install([](ZynGroup *group) -> wxWindow * {
        return new CGroupMsgDlg(group, mainWindow()->GetWindow());
    });
    windowSlots().groupCreate.install(
        [] { return bringOrMakeWizard<CGroupCreateWizard>(WINDOW_GROUP_CREATE); });
    windowSlots().groupSearch.install(
        [] { return bringOrMakeWizard<CGroupSearchWizard>(WINDOW_GROUP_SEARCH); });
    windowSlots().groupInfo.install([](ZynGroup *group) -> wxWindow * {
        return new CGroupInfoDlg(group, mainWindow()->GetLink());
    });
}
