/*
 * Makes the message input box on top of the rich-text base. The whole text carries one default
 * character format, and every formatting path (format-bar buttons and notifications, the colour
 * menu, the font chooser) merges its change into that format. Commands from the bar, the
 * right-click edit menu and the emoticon menu all end in OnCommand. After each text change, a
 * deferred call looks for an emotion code typed before the caret and swaps it for its picture.
 * GetFont turns the current format into the font fields of an outgoing message.
 */
#include "ui/chat/msg_edit.h"

#include <wx/clipbrd.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include "core/records.h"
#include "platform/gui/choosers.h"
#include "platform/gui/colorref.h"
#include "platform/gui/menu_ids.h"
#include "platform/gui/popup_menus.h"
#include "platform/gui/text_codec.h"
#include "ui/app/zyn_app.h"
#include "ui/chat/color_menu.h"
#include "ui/chat/emotion_codes_model.h"
#include "ui/chat/format_bar.h"
#include "ui/chat/gtk_rich_text.h"
#include "ui/chat/image_selector.h"

namespace {

uint32_t windowTextColour() {
    return colourToRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
}

wxFont fontOfFormat(const CharFormat &format) {
    // height is in twentieths of a point, so 240 becomes a 12 pt font.
    wxFontInfo info(format.height / 20.0);
    info.FaceName(format.faceName)
        .Bold((format.effects & CFE_BOLD) != 0)
        .Italic((format.effects & CFE_ITALIC) != 0)
        .Underlined((format.effects & CFE_UNDERLINE) != 0);
    return wxFont(info);
}

}  // namespace

CMsgEdit::CMsgEdit(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size,
                   long style)
    : CRichEditCtrlEx(parent, id, pos, size, style) {
    // Passing the control's own default format back pushes it into the text view as its base
    // format.
    SetDefaultCharFormat(GetDefaultCharFormat());
    // After the change is complete: the text view must not change under its own
    // insertion.
    Bind(wxEVT_TEXT, [this](wxCommandEvent &event) {
        event.Skip();
        // converting_ keeps the text event raised by the conversion's own insertion from
        // scheduling another conversion.
        if (!converting_) CallAfter(&CMsgEdit::ConvertTypedCode);
    });
    // Menu events with face ids are routed to OnCommand, which inserts the picture of the face at
    // that offset.
    Bind(
        wxEVT_MENU, [this](wxCommandEvent &event) { OnCommand(event.GetId()); }, ID_FACE_FIRST,
        ID_FACE_LAST);
}

void CMsgEdit::ConvertTypedCode() {
    GtkRichText &text = rich();
    long caret = text.caret();
    auto [lineStart, lineEnd] = text.lineAround(caret);
    // Only the caret's line is searched, with the caret given as an offset into that line.
    auto code = findTypedCode(text.slice(lineStart, lineEnd), caret - lineStart);
    if (!code) return;
    converting_ = true;
    long start = lineStart + code->start;
    // The code's characters are selected so that insertEmotion, which replaces the selection, puts
    // the picture in their place.
    text.select(start, start + static_cast<long>(emotionCode(code->face).length()));
    insertEmotion(code->face);
    converting_ = false;
}

void CMsgEdit::GetFont(ZynMsg &msg) const {
    MsgFont font = msgFontOf(GetDefaultCharFormat());
    // The face name is encoded to GBK and cut to kFaceNameBytes to fit the message field.
    msg.fontName = cutGbk(textToGbk(font.faceName), kFaceNameBytes);
    msg.fontSize = font.size;
    msg.fontColor = font.color;
    msg.fontStyle = font.style;
}

void CMsgEdit::ApplyToDefault(const CharFormat &change) {
    CharFormat format = GetDefaultCharFormat();
    // The change is merged into a copy of the current default, and the whole result is stored
    // back.
    mergeFormat(format, change);
    SetDefaultCharFormat(format);
}

bool CMsgEdit::OnCommand(int commandId) {
    auto effect = [this](int button, uint32_t bit) {
        CharFormat change;
        change.mask = bit;
        // The bar button's checked state decides whether the bit is set or cleared; without a
        // format bar the effect is cleared.
        change.effects = formatBar && formatBar->IsButtonChecked(button) ? bit : 0;
        ApplyToDefault(change);
    };
    switch (commandId) {
        case ID_FORMAT_BOLD:
            effect(commandId, CFE_BOLD);
            return true;
        case ID_FORMAT_ITALIC:
            effect(commandId, CFE_ITALIC);
            return true;
        case ID_FORMAT_UNDERLINE:
            effect(commandId, CFE_UNDERLINE);
            return true;
        case ID_FORMAT_COLOR:
            ShowColorMenu();
            return true;
        case ID_FORMAT_FACE:
            ShowFacePicker();
            return true;
        case ID_EDIT_CUT:
            Cut();
            return true;
        case ID_EDIT_COPY:
            Copy();
            return true;
        case ID_EDIT_PASTE:
            Paste();
            return true;
        case ID_CHOOSE_FONT:
            ChooseFont();
            return true;
        default:
            break;
    }
    // Colour commands run from ID_COLOR_FIRST to ID_COLOR_AUTO; colorMenuColor maps the command to
    // a colour and is given the window's text colour as an argument.
    if (commandId >= ID_COLOR_FIRST && commandId <= ID_COLOR_AUTO) {
        CharFormat change;
        change.mask = CFM_COLOR;
        change.color = colorMenuColor(commandId, windowTextColour());
        ApplyToDefault(change);
        return true;
    }
    if (commandId >= ID_FACE_FIRST && commandId <= ID_FACE_LAST) {
        // The offset from ID_FACE_FIRST is the face index, so ID_FACE_FIRST + 5 inserts face 5.
        insertEmotion(commandId - ID_FACE_FIRST);
        return true;
    }
    return false;
}

long CMsgEdit::OnFormatBarNotify(FormatBarNotify &notify) {
    switch (notify.code) {
        case FBN_GETFORMAT: {
            // The whole text has one format, so every selection shows it.
            uint32_t asked = notify.format.mask;
            notify.format = GetDefaultCharFormat();
            // Only the asked bits that this control supports are marked valid in the answer.
            notify.format.mask = asked & (CFM_EFFECTS_SIZE_FACE_COLOR | CFM_CHARSET);
            return 1;
        }
        case FBN_SETFORMAT:
            ApplyToDefault(notify.format);
            return 1;
        case NM_RETURN:
            // Enter in the bar hands focus back to the input box.
            SetFocus();
            return 0;
        default:
            return 0;
    }
}

void CMsgEdit::ShowColorMenu() {
    CColorMenu menu;
    wxPoint at = formatBar
                     ? ScreenToClient(formatBar->ButtonScreenRect(ID_FORMAT_COLOR).GetBottomLeft())
                     : wxDefaultPosition;
    int chosen = popupMenus().choose(this, menu, at);
    // A chosen value of 0 means the menu was dismissed.
    if (chosen != 0) OnCommand(chosen);
}

void CMsgEdit::ShowFacePicker() {
    // The picker takes a screen position: under the face button, or at the pointer when there is
    // no bar.
    wxPoint at = formatBar ? formatBar->ButtonScreenRect(ID_FORMAT_FACE).GetBottomLeft()
                           : wxGetMousePosition();
    new ImageSelector(theApp->EmoticonList(), emotionCodes, at, 10, this);
}

bool CMsgEdit::OnButtonDown(int button, long position) {
    // Button 3 is the right button in GTK's numbering; other buttons go to the base, which handles
    // link clicks.
    if (button == 3) {
        ShowEditMenu();
        return true;
    }
    return CRichEditCtrlEx::OnButtonDown(button, position);
}

void CMsgEdit::ShowEditMenu() {
    wxMenu menu;
    menu.Append(CommandToMenuId(ID_EDIT_CUT), wxString::FromUTF8("剪切(&T)"));
    menu.Append(CommandToMenuId(ID_EDIT_COPY), wxString::FromUTF8("复制(&C)"));
    menu.Append(CommandToMenuId(ID_EDIT_PASTE), wxString::FromUTF8("粘贴(&P)"));
    menu.AppendSeparator();
    menu.Append(CommandToMenuId(ID_CHOOSE_FONT), wxString::FromUTF8("字体(&F)..."));
    auto [from, to] = GetSelectionRange();
    // Cut and copy are enabled only for a non-empty selection, paste only when the clipboard
    // offers text.
    menu.Enable(CommandToMenuId(ID_EDIT_CUT), from != to);
    menu.Enable(CommandToMenuId(ID_EDIT_COPY), from != to);
    menu.Enable(CommandToMenuId(ID_EDIT_PASTE), wxTheClipboard->IsSupported(wxDF_UNICODETEXT) ||
                                                    wxTheClipboard->IsSupported(wxDF_TEXT));
    int chosen = popupMenus().choose(this, menu);
    if (chosen != 0) OnCommand(chosen);
}

void CMsgEdit::ChooseFont() {
    CharFormat format = GetDefaultCharFormat();
    // The chooser opens on the current face, size, effects and colour.
    FontChoice initial{fontOfFormat(format), colourFromRef(format.color)};
    std::optional<FontChoice> chosen = choosers().chooseFont(this, initial);
    if (!chosen) return;
    const wxFont &font = chosen->font;
    applyFontDialogAnswer(
        format, {font.GetFaceName(), static_cast<int>(font.GetFractionalPointSize() * 10 + 0.5),
                 font.GetNumericWeight(), font.GetStyle() == wxFONTSTYLE_ITALIC,
                 font.GetUnderlined(), colourToRef(chosen->colour)});
    SetDefaultCharFormat(format);
    // The bar's buttons are brought back in line with the new default format.
    if (formatBar) formatBar->Resync();
    Refresh();
}
