#pragma once

#include <wx/dialog.h>

// What property sheets and wizards share about ending. A modal sheet leaves its
// modal loop; a modeless one is destroyed (and leaves the link's registry, see
// dialog_end.h). The close box asks Cancel, which a page may refuse; a close that
// cannot be refused ends the sheet as cancelled.
class SheetDialog : public wxDialog {
public:
    // What the Cancel button does; pages may keep the sheet open.
    virtual void PressCancel() = 0;

protected:
    SheetDialog(wxWindow *parent, int id, const wxString &caption, long style);

    // Ends the sheet with code; a modal sheet that is not running yet stays.
    void CloseWith(int code);

    bool modal_ = false;

private:
    void OnClose(wxCloseEvent &event);
};
