/*
 * Makes a page's window and runs its one-time initialisation: the controls first, then the
 * tab-order passes that need those controls to exist.
 */
#include "platform/gui/property_page.h"

#include "platform/gui/tab_stops.h"

void PropertyPage::MakeWindow(wxWindow *parent, bool hidden) {
    Create(parent, templateId_, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
    if (hidden) Hide();
}

void PropertyPage::InitialiseOnce() {
    if (initialised_) return;
    initialised_ = true;
    OnInitPage();
    OneTabStopPerComboBox(this);
    WalkTabInReadingOrder(this);
}

void PropertyPage::BecomeActive() {
    InitialiseOnce();
    shown_ = true;
    OnSetActive();
}
