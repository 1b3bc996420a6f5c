/*
 * Ends a dialog by how it was shown, first taking it out of either window registry it belongs to.
 */
#include "platform/gui/dialog_end.h"

#include <wx/dialog.h>

#include "core/zyn_window.h"

void EndDialogAsShown(wxDialog &dialog, int code) {
    if (auto *registered = dynamic_cast<ZynWindow *>(&dialog)) registered->unregister();
    if (auto *groupWindow = dynamic_cast<GroupWindow *>(&dialog)) groupWindow->unregister();
    if (dialog.IsModal()) {
        dialog.EndModal(code);
        return;
    }
    dialog.SetReturnCode(code);
    dialog.Destroy();
}
