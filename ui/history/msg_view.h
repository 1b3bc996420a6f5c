#pragma once

#include <wx/panel.h>

#include <cstdint>
#include <functional>

#include "ui/widgets/rich_edit_ctrl_ex.h"

class MsgMgrSettings;
class ZynLink;
class ZynMsg;
class wxStaticBitmap;
class wxStaticText;

// The message box of the view: read-only, its right button shows the view's menu.
class CMsgBox : public CRichEditCtrlEx {
public:
    CMsgBox(wxWindow *parent, wxWindowID id);
    std::function<void()> popupMenu;

protected:
    bool OnButtonDown(int button, long position) override;
};

// The lower right pane: one message with its sender, recipient, date and time, the text
// in the sender's font and faces as pictures.
class CMsgView : public wxPanel {
public:
    CMsgView(wxWindow *parent, const ZynLink &link);

    // nullptr empties the view.
    void ShowMsg(const ZynMsg *msg);
    CMsgBox &box() { return *box_; }

    void SaveFont(MsgMgrSettings &settings) const;
    void LoadFont(const MsgMgrSettings &settings);
    // The box's default format: face name, height in twips and colour, no effects; the
    // character set stays.
    void SetBoxFont(const wxString &faceName, int twips, uint32_t colour);
    void SetBoxBackColour(uint32_t colour);

private:
    void ShowFace(wxStaticBitmap *icon, int face);

    const ZynLink &link_;
    wxStaticText *sender_;
    wxStaticText *receiver_;
    wxStaticText *date_;
    wxStaticText *time_;
    wxStaticBitmap *senderFace_;
    wxStaticBitmap *receiverFace_;
    CMsgBox *box_;
};
