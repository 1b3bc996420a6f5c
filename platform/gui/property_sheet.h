#pragma once

#include <vector>

#include "platform/gui/property_page.h"
#include "platform/gui/sheet_dialog.h"

class wxBookCtrlEvent;
class wxNotebook;

// Pages on tabs, the sheet as large as its largest page and wide enough for every tab.
// A modal sheet has OK and Cancel: OK lets the active page check its fields, then gives
// every page shown so far OnOK. A modeless sheet has no buttons
// (it is closed with its close box) and deletes itself when closed.
class PropertySheet : public SheetDialog {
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
    void PressCancel() override;

private:
    void Prepare();
    int TabStripWidth() const;
    void Activate(int index);
    void OnPageChanging(wxBookCtrlEvent &event);
    void OnPageChanged(wxBookCtrlEvent &event);

    std::vector<PropertyPage *> pages_;
    wxNotebook *book_;
};
