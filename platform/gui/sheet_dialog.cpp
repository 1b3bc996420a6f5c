#include "platform/gui/sheet_dialog.h"

#include "platform/gui/dialog_end.h"

SheetDialog::SheetDialog(wxWindow *parent, int id, const wxString &caption, long style)
    : wxDialog(parent, id, caption, wxDefaultPosition, wxDefaultSize, style) {
    Bind(wxEVT_CLOSE_WINDOW, &SheetDialog::OnClose, this);
}

void SheetDialog::CloseWith(int code) {
    if (modal_ && !IsModal()) return;
    EndDialogAsShown(*this, code);
}

void SheetDialog::OnClose(wxCloseEvent &event) {
    if (!event.CanVeto()) {
        CloseWith(wxID_CANCEL);
        return;
    }
    event.Veto();
    PressCancel();
}
