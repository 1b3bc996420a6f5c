#pragma once

#include "ui/widgets/out_bar_ctrl.h"
#include "ui/widgets/skin_bitmaps.h"
#include "ui/widgets/zynet_model.h"

// The contact list of the main window: the outlook bar filled with the account's
// contacts and groups, drawn with a skin when one is set. What it shows and how it
// behaves is its model's (model()); the main window, its listener, drives that.
class ZynetCtrl : public OutBarCtrl {
public:
    ZynetCtrl(wxWindow *parent, wxWindowID id, const wxPoint &pos = wxDefaultPosition,
              const wxSize &size = wxDefaultSize, long style = wxBORDER_SUNKEN);

    ZynetModel &model() { return static_cast<ZynetModel &>(OutBarCtrl::model()); }
    const ZynetModel &model() const { return static_cast<const ZynetModel &>(OutBarCtrl::model()); }

    // Not owned; null draws the plain look. Repaint after changing it.
    const SkinBitmaps *skin = nullptr;

protected:
    void drawBackground(wxDC &dc, const wxRect &rect) override;
    void drawItemText(wxDC &dc, int index, const wxColour &colour) override;
    void drawFolder(wxDC &dc, int index, bool pressed, bool hot) override;
    void drawScroll(wxDC &dc, int direction, bool pressed) override;
    wxRect iconPlace(int index) override;
};
