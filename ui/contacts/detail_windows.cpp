#include "ui/contacts/detail_windows.h"

#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/contacts/modify_detail_dlg.h"
#include "ui/contacts/search_wizard.h"
#include "ui/contacts/view_detail_dlg.h"
#include "ui/widgets/owned_window.h"

void InstallDetailWindows() {
    // Every request opens a sheet of its own.
    windowSlots().viewDetail.install([](const QID &qid) -> wxWindow * {
        // Not the main window's child, which window managers would minimise with it.
        auto *sheet = new CViewDetailDlg(mainWindow()->GetLink(), qid, nullptr);
        KeepAboveOwner(*sheet, mainWindow()->GetWindow());
        return sheet;
    });
    windowSlots().myDetail.install(
        []() -> wxWindow * { return new CModifyDetailDlg(mainWindow()->GetLink()); });
    windowSlots().search.install(
        []() -> wxWindow * { return new CSearchWizard(mainWindow()->GetLink()); });
}
