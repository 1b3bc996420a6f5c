#pragma once

#include <wx/colour.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/gui/colorref.h"
#include "ui/history/msg_mgr_settings_model.h"

// A colour of message.cfg as a pane takes it: the default colour gives the desktop's.
inline wxColour PaneColour(uint32_t colour) {
    return colour == MsgMgrSettings::kDefaultColour ? wxNullColour : colourFromRef(colour);
}

// What the manager's tree and list share: the menu the frame routes, and the text and
// background colours that each keeps in two fields of its own in message.cfg.
template <class Control>
class MsgPane : public Control {
public:
    using ColourField = uint32_t MsgMgrSettings::*;

    // Shows the pane's menu; set by the frame, which routes its commands.
    std::function<void()> popupMenu;

    void SaveColors(MsgMgrSettings &settings) const {
        settings.*textField_ = textColour_;
        settings.*backField_ = backColour_;
    }
    void LoadColors(const MsgMgrSettings &settings) {
        SetTextColourRef(settings.*textField_);
        SetBackColourRef(settings.*backField_);
    }
    void SetTextColourRef(uint32_t colour) {
        textColour_ = colour;
        this->SetForegroundColour(PaneColour(colour));
        this->Refresh();
    }
    void SetBackColourRef(uint32_t colour) {
        backColour_ = colour;
        this->SetBackgroundColour(PaneColour(colour));
        this->Refresh();
    }

protected:
    // The control is made from args.
    template <class... Args>
    MsgPane(ColourField textField, ColourField backField, Args &&...args)
        : Control(std::forward<Args>(args)...), textField_(textField), backField_(backField) {}

    // A right click: the pane takes the focus and shows its menu.
    void ShowMenu() {
        this->SetFocus();
        if (popupMenu) popupMenu();
    }
    uint32_t textColour() const { return textColour_; }
    uint32_t backColour() const { return backColour_; }

private:
    ColourField textField_;
    ColourField backField_;
    uint32_t textColour_ = MsgMgrSettings::kDefaultColour;
    uint32_t backColour_ = MsgMgrSettings::kDefaultColour;
};
