/*
 * Builds a tabbed dialog whose property pages sit in a notebook, and adds OK and Cancel buttons
 * only when the sheet is modal. Pages are added first; RunModal or Start then calls Prepare, which
 * initialises every page, sizes the notebook and opens the start page. Leaving a page by tab, by
 * SetActivePage or by OK first asks that page through OnKillActive, and a false answer keeps it.
 * OK then gives OnOK to each page that was shown and asks OnSheetOK before closing.
 */
#include "platform/gui/property_sheet.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <algorithm>

PropertySheet::PropertySheet(wxWindow *parent, int id, const wxString &caption, bool modal,
                             long style)
    : SheetDialog(parent, id, caption, style) {
    // CloseWith reads modal_ and keeps a modal sheet open until its loop runs.
    modal_ = modal;
    book_ = new wxNotebook(this, wxID_ANY);
    auto *top = new wxBoxSizer(wxVERTICAL);
    top->Add(book_, 1, wxEXPAND | wxALL, 6);
    if (modal) {
        auto *ok = new wxButton(this, wxID_OK, wxString::FromUTF8("确定"));
        auto *cancel = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("取消"));
        auto *buttons = new wxBoxSizer(wxHORIZONTAL);
        buttons->AddStretchSpacer();
        buttons->Add(ok);
        buttons->AddSpacer(6);
        buttons->Add(cancel);
        top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
        // The button handlers do not skip the event, so the pages' checks in PressOK and
        // PressCancel replace the dialog's own OK and Cancel handling.
        ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { PressOK(); });
        cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { PressCancel(); });
        SetAffirmativeId(wxID_OK);
    }
    SetSizer(top);
    // CHANGING lets the page being left refuse, and CHANGED activates the page arrived at.
    book_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGING, &PropertySheet::OnPageChanging, this);
    book_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &PropertySheet::OnPageChanged, this);
}

void PropertySheet::AddPage(PropertyPage *page) {
    // A notebook shows no tab for a hidden page.
    page->MakeWindow(book_, false);
    // The notebook's indexes match pages_ because both are appended in the same order.
    book_->AddPage(page, page->GetPageTitle());
    pages_.push_back(page);
}

int PropertySheet::RunModal(int startPage) {
    // An out-of-range start opens the first page: with 3 pages, startPage 5 or -1 gives 0.
    Prepare(startPage >= 0 && startPage < GetPageCount() ? startPage : 0);
    return ShowModal();
}

void PropertySheet::Start(const std::function<void()> &place) {
    Prepare(0);
    // place runs after Prepare has fitted the sheet, so it sees the final size, and before Show.
    if (place) place();
    Show();
}

void PropertySheet::Prepare(int startPage) {
    // Every page's controls, so the sheet takes the size of the largest page.
    for (PropertyPage *page : pages_) page->InitialiseOnce();
    // Cleared first so that the minimum set below comes only from the pages and tabs now present.
    book_->SetMinSize(wxDefaultSize);
    wxSize best = book_->GetBestSize();
    // Example: a best size of 300x200 and a tab strip of 420 give a minimum of 420x200.
    book_->SetMinSize(wxSize(std::max(best.x, TabStripWidth()), best.y));
    // ChangeSelection sends no page-change events, so the page is activated here by hand.
    book_->ChangeSelection(startPage);
    Activate(startPage);
    Fit();
}

int PropertySheet::TabStripWidth() const {
    // GTK leaves a scrolling tab strip out of the notebook's size; ask what the strip
    // needs with every tab in view.
    GtkNotebook *notebook = GTK_NOTEBOOK(book_->GetHandle());
    // The caller's scrolling setting is put back after the measurement.
    gboolean scrollable = gtk_notebook_get_scrollable(notebook);
    gtk_notebook_set_scrollable(notebook, FALSE);
    gint minimum = 0;
    gint natural = 0;
    gtk_widget_get_preferred_width(GTK_WIDGET(notebook), &minimum, &natural);
    gtk_notebook_set_scrollable(notebook, scrollable);
    return natural;
}

PropertyPage *PropertySheet::GetActivePage() const {
    int index = GetActiveIndex();
    // GetSelection gives -1 when no page is selected, which becomes nullptr.
    return index >= 0 ? pages_[index] : nullptr;
}

int PropertySheet::GetActiveIndex() const {
    return book_->GetSelection();
}

bool PropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return false;
    PropertyPage *leaving = GetActivePage();
    // Choosing the page already active asks nothing and only activates it again.
    if (leaving && index != GetActiveIndex() && !leaving->OnKillActive()) return false;
    book_->ChangeSelection(index);
    Activate(index);
    return true;
}

void PropertySheet::Activate(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    pages_[index]->BecomeActive();
}

void PropertySheet::OnPageChanging(wxBookCtrlEvent &event) {
    PropertyPage *leaving = GetActivePage();
    if (leaving && !leaving->OnKillActive()) event.Veto();
}

void PropertySheet::OnPageChanged(wxBookCtrlEvent &event) {
    Activate(event.GetSelection());
}

void PropertySheet::PressOK() {
    PropertyPage *active = GetActivePage();
    // A page that refuses to be left stops OK before any page gets OnOK.
    if (active && !active->OnKillActive()) return;
    for (PropertyPage *page : pages_) {
        if (page->WasShown()) page->OnOK();
    }
    // A false answer keeps the sheet open, although the shown pages have already taken their
    // fields.
    if (!OnSheetOK()) return;
    CloseWith(wxID_OK);
}

void PropertySheet::PressCancel() {
    PropertyPage *active = GetActivePage();
    // Only the active page is asked whether Cancel may close the sheet.
    if (active && !active->OnQueryCancel()) return;
    CloseWith(wxID_CANCEL);
}
