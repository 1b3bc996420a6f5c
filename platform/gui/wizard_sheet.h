#pragma once

#include <vector>

#include "platform/gui/property_page.h"
#include "platform/gui/sheet_dialog.h"

class wxButton;
class wxPanel;

// Wizard buttons, by the codes the pages set them with.
enum : int {
    PSWIZB_BACK = 1,
    PSWIZB_NEXT = 2,
    PSWIZB_FINISH = 4,
    PSWIZB_DISABLEDFINISH = 8,
};

// The wizard's button ids; ID_WIZFINISH is what a finished modal wizard returns.
enum : int { ID_WIZBACK = 0x3023, ID_WIZNEXT = 0x3024, ID_WIZFINISH = 0x3025 };

// A wizard of pages with Back, Next/Finish and Cancel buttons. Unlike wxWizard it can
// run modeless (the window then deletes itself when closed), show Finish disabled,
// and jump to any page by its template id. The caption is the active page's title
// until someone sets another.
class WizardSheet : public SheetDialog {
public:
    WizardSheet(wxWindow *parent, int id, const wxSize &pageSize,
                long style = wxDEFAULT_DIALOG_STYLE);

    // Takes the page over; the first page added is shown first.
    void AddPage(PropertyPage *page);

    // Modal: returns ID_WIZFINISH or wxID_CANCEL.
    int RunModal();
    // Modeless: shows the first page; closing the window destroys it.
    void Start();

    // Back enabled with PSWIZB_BACK; Next shown (enabled with PSWIZB_NEXT) unless a
    // Finish code is given, which shows Finish in its place, disabled for
    // PSWIZB_DISABLEDFINISH.
    void SetWizardButtons(int flags);
    int GetWizardButtons() const { return buttons_; }
    void EnableCancel(bool enable);

    PropertyPage *GetActivePage() const;
    int GetActiveIndex() const { return active_; }
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage *GetPage(int index) const { return pages_[index]; }
    // Shows a page without asking the active one (-1 when there is no such page).
    int SetActivePage(int index);
    int FindPageIndex(int templateId) const;

    // What the buttons do; the tests press them here.
    void PressBack();
    void PressNext();
    void PressFinish();
    void PressCancel() override;

private:
    void Navigate(int result, int step);

    std::vector<PropertyPage *> pages_;
    wxPanel *pageArea_;
    wxButton *back_;
    wxButton *next_;
    wxButton *finish_;
    wxButton *cancel_;
    int active_ = -1;
    int buttons_ = 0;
};
