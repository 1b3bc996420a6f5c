#pragma once

#include <wx/dialog.h>

#include <vector>

#include "platform/gui/property_page.h"

class wxBookCtrlEvent;
class wxNotebook;

// Pages on tabs. A modal sheet has OK and Cancel: OK lets the active page check its
// fields, then gives every page shown so far OnOK. A modeless sheet has no buttons
// (it is closed with its close box) and deletes itself when closed.
class PropertySheet : public wxDialog {
public:
    PropertySheet(wxWindow *parent, int id, const wxString &caption, bool modal,
                  long style = wxDEFAULT_DIALOG_STYLE);

    // Takes the page over.
    void AddPage(PropertyPage *page);

    // Modal: returns wxID_OK or wxID_CANCEL.
    int RunModal();
    // Modeless: shows the first page.
    void Start();

    PropertyPage *GetActivePage() const;
    int GetActiveIndex() const;
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage *GetPage(int index) const { return pages_[index]; }
    // False when the active page refuses to be left.
    bool SetActivePage(int index);

    void PressOK();
    void PressCancel();

private:
    void Activate(int index);
    void OnPageChanging(wxBookCtrlEvent &event);
    void OnPageChanged(wxBookCtrlEvent &event);
    void OnClose(wxCloseEvent &event);
    void CloseWith(int code);

    std::vector<PropertyPage *> pages_;
    wxNotebook *book_;
    bool modal_;
};
