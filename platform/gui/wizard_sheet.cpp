/*
 * Shows one page at a time in a panel above the Back, Next, Finish and Cancel buttons.
 * SetActivePage hides the old page, initialises the new one the first time it is shown, sets the
 * caption to its title and activates it. Back and Next take a result from the active page: kStay
 * keeps the page, kGoOn moves one step, and any other value is a template id. The move happens
 * only when the target exists and the page agrees to be left. Finish and Cancel ask the active
 * page before closing, and pages choose which buttons act through SetWizardButtons.
 */
#include "platform/gui/wizard_sheet.h"

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statline.h>

WizardSheet::WizardSheet(wxWindow *parent, int id, const wxSize &pageSize, long style)
    : SheetDialog(parent, id, wxString(), style) {
    pageArea_ = new wxPanel(this, wxID_ANY, wxDefaultPosition, pageSize);
    // The page area never shrinks below pageSize, whatever the pages ask for.
    pageArea_->SetMinSize(pageSize);
    pageArea_->SetSizer(new wxBoxSizer(wxVERTICAL));
    // The texts of the buttons the system would draw in this language.
    back_ = new wxButton(this, ID_WIZBACK, wxString::FromUTF8("< 上一步(&B)"));
    next_ = new wxButton(this, ID_WIZNEXT, wxString::FromUTF8("下一步(&N) >"));
    finish_ = new wxButton(this, ID_WIZFINISH, wxString::FromUTF8("完成"));
    cancel_ = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("取消"));

    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(back_);
    buttons->Add(next_);
    buttons->Add(finish_);
    buttons->AddSpacer(8);
    buttons->Add(cancel_);
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(pageArea_, 1, wxEXPAND | wxALL, 8);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    top->Add(buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(top);

    back_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { PressBack(); });
    next_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { PressNext(); });
    finish_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { PressFinish(); });
    cancel_->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { PressCancel(); });
    // A new wizard offers only Next until a page sets other buttons.
    SetWizardButtons(PSWIZB_NEXT);
}

void WizardSheet::AddPage(PropertyPage *page) {
    page->MakeWindow(pageArea_, true);
    // Every page shares the area's sizer; the sizer leaves hidden windows out, so only the shown
    // page takes the space.
    pageArea_->GetSizer()->Add(page, 1, wxEXPAND);
    pages_.push_back(page);
}

int WizardSheet::RunModal() {
    // Set before the first page is shown, because CloseWith reads it.
    modal_ = true;
    SetActivePage(0);
    return ShowModal();
}

void WizardSheet::Start() {
    modal_ = false;
    SetActivePage(0);
    Show();
}

void WizardSheet::SetWizardButtons(int flags) {
    buttons_ = flags;
    back_->Enable((flags & PSWIZB_BACK) != 0);
    // Either finish code swaps Finish in for Next. Example: PSWIZB_BACK | PSWIZB_DISABLEDFINISH
    // (9) enables Back, hides Next and shows Finish disabled.
    bool finishing = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    next_->Show(!finishing);
    next_->Enable((flags & PSWIZB_NEXT) != 0);
    finish_->Show(finishing);
    finish_->Enable((flags & PSWIZB_FINISH) != 0);
    // Showing or hiding Next and Finish changes the row, so it is laid out again.
    Layout();
}

void WizardSheet::EnableCancel(bool enable) {
    cancel_->Enable(enable);
}

PropertyPage *WizardSheet::GetActivePage() const {
    // active_ stays -1 until the first SetActivePage.
    return active_ >= 0 ? pages_[active_] : nullptr;
}

int WizardSheet::FindPageIndex(int templateId) const {
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i]->GetTemplateId() == templateId) return static_cast<int>(i);
    }
    return -1;
}

int WizardSheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return -1;
    // The old page is hidden without being asked; Navigate asks it before calling here.
    if (active_ >= 0) pages_[active_]->Hide();
    active_ = index;
    PropertyPage *page = pages_[index];
    if (!page->IsInitialised()) {
        page->InitialiseOnce();
        // wx took the page area's Tab order while this page had no controls and left it
        // out, so Tab from its fields jumped to the buttons. A move in that order, to
        // where the page already is, has wx take it again.
        if (index + 1 < GetPageCount())
            page->MoveBeforeInTabOrder(pages_[index + 1]);
        else if (index > 0)
            page->MoveAfterInTabOrder(pages_[index - 1]);
    }
    SetTitle(page->GetPageTitle());
    page->Show();
    // Laid out again so the newly shown page fills the area.
    pageArea_->Layout();
    page->BecomeActive();
    return index;
}

void WizardSheet::Navigate(int result, int step) {
    if (result == PropertyPage::kStay) return;
    // Example: from page 2, Back with kGoOn targets page 1, while a template id targets whichever
    // page carries that id.
    int target = result == PropertyPage::kGoOn ? active_ + step : FindPageIndex(result);
    // An unknown id or a step past either end does nothing, and the page is not asked to leave.
    if (target < 0 || target >= GetPageCount()) return;
    if (!pages_[active_]->OnKillActive()) return;
    SetActivePage(target);
}

void WizardSheet::PressBack() {
    // The button state is checked so that a direct call obeys what the page has set.
    if (active_ < 0 || !back_->IsEnabled()) return;
    Navigate(pages_[active_]->OnWizardBack(), -1);
}

void WizardSheet::PressNext() {
    if (active_ < 0 || !next_->IsShown() || !next_->IsEnabled()) return;
    Navigate(pages_[active_]->OnWizardNext(), +1);
}

void WizardSheet::PressFinish() {
    if (active_ < 0 || !finish_->IsShown() || !finish_->IsEnabled()) return;
    if (!pages_[active_]->OnWizardFinish()) return;
    // A modal wizard returns ID_WIZFINISH from RunModal.
    CloseWith(ID_WIZFINISH);
}

void WizardSheet::PressCancel() {
    if (!cancel_->IsEnabled()) return;
    // With no active page, Cancel closes without asking.
    if (active_ >= 0 && !pages_[active_]->OnQueryCancel()) return;
    CloseWith(wxID_CANCEL);
}
