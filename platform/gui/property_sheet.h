#pragma once

#include <functional>
#include <vector>

#include "platform/gui/property_page.h"
#include "platform/gui/sheet_dialog.h"

class wxBookCtrlEvent;
class wxNotebook;

// Pages on tabs, the sheet as large as its largest page and wide enough for every tab.
// A modal sheet has OK and Cancel: OK lets the active page check its fields, gives
// every page shown so far OnOK, then asks the sheet's OnSheetOK. A modeless sheet has no buttons
// (it is closed with its close box) and deletes itself when closed.
class PropertySheet : public SheetDialog {
public:
    PropertySheet(wxWindow *parent, int id, const wxString &caption, bool modal,
                  long style = wxDEFAULT_DIALOG_STYLE);

    // Takes the page over.
    void AddPage(PropertyPage *page);

    // Modal, opening on startPage (the first page when out of range): returns wxID_OK
    // or wxID_CANCEL.
    int RunModal(int startPage = 0);
    // Modeless: shows the first page. place, when given, puts the sheet where it opens
    // once it has its size, before it shows.
    void Start(const std::function<void()> &place = {});

    PropertyPage *GetActivePage() const;
    int GetActiveIndex() const;
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage *GetPage(int index) const { return pages_[index]; }
    // False when the active page refuses to be left.
    bool SetActivePage(int index);

    void PressOK();
    void PressCancel() override;

protected:
    // After the pages took their fields on OK; false keeps the sheet open (the sheet
    // told the user why).
    virtual bool OnSheetOK() { return true; }

private:
    void Prepare(int startPage);
    int TabStripWidth() const;
    void Activate(int index);
    void OnPageChanging(wxBookCtrlEvent &event);
    void OnPageChanged(wxBookCtrlEvent &event);

    std::vector<PropertyPage *> pages_;
    wxNotebook *book_;
};
