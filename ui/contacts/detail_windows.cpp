#include "ui/contacts/detail_windows.h"

#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/contacts/modify_detail_dlg.h"
#include "ui/contacts/search_wizard.h"
#include "ui/contacts/view_detail_dlg.h"

void InstallDetailWindows() {
    // Every request opens a sheet of its own.
    windowSlots().viewDetail.install([](const QID &qid) -> wxWindow * {
        return new CViewDetailDlg(mainWindow()->GetLink(), qid, mainWindow()->GetWindow());
    });
    windowSlots().myDetail.install(
        []() -> wxWindow * { return new CModifyDetailDlg(mainWindow()->GetLink()); });
    windowSlots().search.install(
        []() -> wxWindow * { return new CSearchWizard(mainWindow()->GetLink()); });
}
