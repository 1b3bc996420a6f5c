#include "platform/gui/sheet_dialog.h"

#include "platform/gui/dialog_end.h"

SheetDialog::SheetDialog(wxWindow *parent, int id, const wxString &caption, long style)
    : wxDialog(parent, id, caption, wxDefaultPosition, wxDefaultSize, style) {
    // A sheet is as large as its pages and opens where its caller puts it. The toolkit
    // may hold a first window back until the window manager tells it the frame's size,
    // then keep the size it was given as the outer size: the pages would lose the frame's
    // height and the sheet would open in the corner.
    m_deferShow = false;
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
