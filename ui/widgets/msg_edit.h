#pragma once

#include "platform/gui/menu_ids.h"
#include "ui/widgets/format_bar_notify.h"
#include "ui/widgets/rich_edit_ctrl_ex.h"

class CFormatBar;
class ZynMsg;

constexpr long kMsgEditLimit = 450;

// The box the user writes a message in. Formatting never applies to a selection: each
// change of font, size, colour or effect changes the whole text, and the message
// carries that one font. A face code typed in becomes its picture.
class CMsgEdit : public CRichEditCtrlEx, public FormatBarOwner {
public:
    CMsgEdit(wxWindow *parent, wxWindowID id, const wxPoint &pos = wxDefaultPosition,
             const wxSize &size = wxDefaultSize, long style = 0);

    // Set by the owning window; not owned.
    CFormatBar *formatBar = nullptr;

    // The font fields of a message to send.
    void GetFont(ZynMsg &msg) const;

    // The commands of the bar, the colour menu, the face picker and the edit menu, by
    // the program's numbers; false for a command it does not handle.
    bool OnCommand(int commandId);
    long OnFormatBarNotify(FormatBarNotify &notify) override;
    void OnFormatCommand(int commandId) override { OnCommand(commandId); }

    // Turns the code completed left of the caret into its picture (after each change).
    void ConvertTypedCode();
    void ShowEditMenu();
    void ChooseFont();

    // The members of change its mask names, written over the default format (an empty
    // change changes nothing).
    void ApplyToDefault(const CharFormat &change);

protected:
    bool OnButtonDown(int button, long position) override;
    // The Menu key and Shift+F10 open the same menu as the right button.
    bool OnMenuKey() override {
        ShowEditMenu();
        return true;
    }

private:
    void ShowColorMenu();
    void ShowFacePicker();

    bool converting_ = false;
};
