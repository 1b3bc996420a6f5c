#pragma once

#include <wx/panel.h>

class PropertySheet;
class WizardSheet;

// One page of a property sheet or a wizard. The sheet makes the page's window when it
// adds the page; the page builds its controls in OnInitPage, which a property sheet
// calls for every page when it starts (it takes the size of its largest page) and a
// wizard when the page first becomes active. A sheet calls OnOK only on pages that
// were shown. The page's window id is its layout's resource id, which the wizard's
// navigation uses to name a target page.
class PropertyPage : public wxPanel {
public:
    // What OnWizardNext and OnWizardBack return besides a page id.
    static constexpr int kGoOn = 0;   // to the neighbouring page
    static constexpr int kStay = -1;  // nowhere

    PropertyPage(int templateId, const wxString &title) : templateId_(templateId), title_(title) {}

    int GetTemplateId() const { return templateId_; }
    const wxString &GetPageTitle() const { return title_; }
    bool IsInitialised() const { return initialised_; }
    // True once the page has been the active page.
    bool WasShown() const { return shown_; }

    // Builds the controls; called once, before the first OnSetActive.
    virtual void OnInitPage() {}
    virtual void OnSetActive() {}
    // False keeps the page (a field that does not read).
    virtual bool OnKillActive() { return true; }
    // The sheet closes with OK; each page shown so far takes its fields.
    virtual void OnOK() {}
    // The user asks to cancel; false keeps the sheet open.
    virtual bool OnQueryCancel() { return true; }

    // Wizard buttons: kGoOn, kStay, or the template id of the page to go to.
    virtual int OnWizardNext() { return kGoOn; }
    virtual int OnWizardBack() { return kGoOn; }
    // False keeps the wizard open.
    virtual bool OnWizardFinish() { return true; }

private:
    friend class PropertySheet;
    friend class WizardSheet;

    // The sheet makes the window and initialises the page at the right moments.
    void MakeWindow(wxWindow *parent, bool hidden);
    void InitialiseOnce();
    // Initialises the page if need be, then OnSetActive.
    void BecomeActive();

    int templateId_;
    wxString title_;
    bool initialised_ = false;
    bool shown_ = false;
};
