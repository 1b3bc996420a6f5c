#pragma once

#include "platform/gui/property_page.h"
#include "ui/groups/group_wizard_model.h"

class CAnimFace;
class CListCtrlEx;
class WizardSheet;
class ZynLink;
class wxStaticText;
class wxTopLevelWindow;
class wxWindow;

// The group-type list of either wizard: one row per entry of the link's catalogue, in
// index order (the index is the type on the wire). Next needs a chosen row.
class GroupTypePage : public PropertyPage {
public:
    GroupTypePage(int templateId, WizardSheet &wizard, ZynLink &link, bool first);

    void OnInitPage() override;
    void OnSetActive() override;
    int OnWizardNext() override;

    // The chosen row, -1 when none.
    long Chosen() const;

protected:
    // The row chosen as the page is left with next.
    virtual void TakeChoice(long row) = 0;

    WizardSheet &wizard_;
    ZynLink &link_;

private:
    bool first_;
    CListCtrlEx *list_ = nullptr;
};

// The last page of either wizard: the busy face while the request waits, and what came
// of it.
class GroupFinishPage : public PropertyPage {
public:
    GroupFinishPage(int templateId, WizardSheet &wizard);

    void OnInitPage() override;
    // The status text shown, for the tests.
    wxString StatusText() const;

protected:
    void ShowDisplay(const FinishDisplay &display);

    WizardSheet &wizard_;

private:
    CAnimFace *face_ = nullptr;
    wxStaticText *status_ = nullptr;
};

// Gives a group window the application's icons, keeps it above the main window and
// opens it beside it.
void PlaceGroupWindow(wxTopLevelWindow &window);

// A notice with the application's title as its caption.
void MessageBoxWithAppTitle(int textId, wxWindow *owner);
