#include "platform/gui/property_page.h"

void PropertyPage::MakeWindow(wxWindow *parent, bool hidden) {
    Create(parent, templateId_, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    if (hidden) Hide();
}

void PropertyPage::InitialiseOnce() {
    if (initialised_) return;
    initialised_ = true;
    OnInitPage();
}

void PropertyPage::BecomeActive() {
    InitialiseOnce();
    shown_ = true;
    OnSetActive();
}
