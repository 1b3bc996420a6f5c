/*
 * Builds the format bar and carries its traffic with the owner. Buttons pass their command numbers
 * to OnFormatCommand. The font and size boxes report focus, Enter and list close as NM_ codes, and
 * when they lose the focus they send the typed value as an FBN_SETFORMAT format. Resync works the
 * other way: it asks the owner with FBN_GETFORMAT and sets the toggles and boxes from the answer.
 * It runs on Escape and on every idle pass while neither box holds the focus. Nothing is sent
 * until SetOwner gives an owner.
 */
#include "ui/widgets/format_bar.h"

#include <wx/bmpbuttn.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "platform/gui/menu_ids.h"
#include "platform/gui/text_codec.h"
#include "ui/widgets/format_combos.h"
#include "ui/widgets/pictures.h"

namespace {

// A strip of 16 x 16 button pictures, side by side; AddButton cuts picture n from x = n * 16.
constexpr int kButtonsBitmap = 233;

int averageCharWidth(wxWindow *window) {
    return window->GetCharWidth();
}

// Characters the font and size fields take.
constexpr int kFontTextLimit = 32;
constexpr int kSizeTextLimit = 4;

}  // namespace

CFormatBar::CFormatBar(wxWindow *parent) : wxPanel(parent, CommandToMenuId(kFormatBarId)) {
    auto *sizer = new wxBoxSizer(wxHORIZONTAL);
    SetSizer(sizer);
    AddButton(ID_FORMAT_BOLD, 0, true);
    AddButton(ID_FORMAT_ITALIC, 1, true);
    AddButton(ID_FORMAT_UNDERLINE, 2, true);
    AddButton(ID_FORMAT_COLOR, 3, false);
    AddButton(ID_FORMAT_FACE, 4, false);
    int baseWidth = averageCharWidth(this);
    // The font box is 25.6 average characters wide and the size box 8. With 7-pixel characters the
    // font box is 7 * 128 / 5 = 179 pixels.
    fontCombo_ = new CFontComboBox(this, kFontComboId, baseWidth * 128 / 5);
    sizeCombo_ = new CSizeComboBox(this, kSizeComboId, baseWidth * 8);
    // The combos' own text fields: the combo passes no limit on.
    fontCombo_->GetTextCtrl()->SetMaxLength(kFontTextLimit);
    sizeCombo_->GetTextCtrl()->SetMaxLength(kSizeTextLimit);
    sizer->Add(fontCombo_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    sizer->Add(sizeCombo_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
    BindCombo(fontCombo_);
    BindCombo(sizeCombo_);
    // Every entry gets DEFAULT_CHARSET, which SelectFont treats as matching any character set.
    fontCombo_->FillFonts(DEFAULT_CHARSET);
    sizeCombo_->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent &) { OnSizeDropDown(); });
    // Skip lets other idle handlers run. Resync is held back while a box has the focus, so text
    // being typed is not overwritten by the owner's format.
    Bind(wxEVT_IDLE, [this](wxIdleEvent &event) {
        event.Skip();
        if (IsShownOnScreen() && !FocusInCombos()) Resync();
    });
    Fit();
}

void CFormatBar::AddButton(int commandId, int picture, bool toggle) {
    wxBitmap strip = LoadBitmapResource(kButtonsBitmap);
    // A missing strip, or one too narrow for the picture, gives a placeholder. Picture 4 needs a
    // strip at least 80 pixels wide.
    wxBitmap image = strip.IsOk() && strip.GetWidth() >= (picture + 1) * 16
                         ? strip.GetSubBitmap(wxRect(picture * 16, 0, 16, 16))
                         : PlaceholderBitmap(16, 16);
    int id = CommandToMenuId(commandId);
    wxWindow *button = nullptr;
    if (toggle) {
        auto *toggleButton = new wxBitmapToggleButton(this, id, image, wxDefaultPosition,
                                                      wxSize(23, 22), wxBORDER_NONE);
        // The toggle flips itself on a click. The owner gets the command, and the next Resync sets
        // the toggle to the owner's actual format.
        toggleButton->Bind(wxEVT_TOGGLEBUTTON, [this, commandId](wxCommandEvent &) {
            if (owner_) owner_->OnFormatCommand(commandId);
        });
        button = toggleButton;
    } else {
        auto *push =
            new wxBitmapButton(this, id, image, wxDefaultPosition, wxSize(23, 22), wxBORDER_NONE);
        push->Bind(wxEVT_BUTTON, [this, commandId](wxCommandEvent &) {
            if (owner_) owner_->OnFormatCommand(commandId);
        });
        button = push;
    }
    GetSizer()->Add(button, 0, wxALIGN_CENTER_VERTICAL);
}

wxWindow *CFormatBar::Button(int commandId) const {
    return FindWindow(CommandToMenuId(commandId));
}

bool CFormatBar::IsButtonChecked(int commandId) const {
    // The colour and face buttons are plain buttons, so the cast gives null: they never read as
    // checked and CheckButton leaves them alone.
    auto *toggle = dynamic_cast<wxBitmapToggleButton *>(Button(commandId));
    return toggle && toggle->GetValue();
}

void CFormatBar::CheckButton(int commandId, bool checked) {
    auto *toggle = dynamic_cast<wxBitmapToggleButton *>(Button(commandId));
    if (toggle && toggle->GetValue() != checked) toggle->SetValue(checked);
}

wxRect CFormatBar::ButtonScreenRect(int commandId) const {
    wxWindow *button = Button(commandId);
    if (!button) return wxRect();
    return wxRect(button->GetScreenPosition(), button->GetSize());
}

long CFormatBar::SendNotify(int code) {
    if (!owner_) return 0;
    // Plain notifications carry an empty format. The owner's reply is returned, and it is 0
    // without an owner.
    FormatBarNotify notify{code, CharFormat()};
    return owner_->OnFormatBarNotify(notify);
}

void CFormatBar::SendFormat(const CharFormat &format) {
    if (!owner_) return;
    FormatBarNotify notify{FBN_SETFORMAT, format};
    owner_->OnFormatBarNotify(notify);
}

void CFormatBar::Resync() {
    if (!owner_) return;
    FormatBarNotify notify{FBN_GETFORMAT, CharFormat()};
    // The mask asks for every member. The bits the owner leaves set decide what the boxes show.
    notify.format.mask = CFM_EFFECTS_SIZE_FACE_COLOR | CFM_CHARSET;
    owner_->OnFormatBarNotify(notify);
    const CharFormat &format = notify.format;
    CheckButton(ID_FORMAT_BOLD, (format.effects & CFE_BOLD) != 0);
    CheckButton(ID_FORMAT_ITALIC, (format.effects & CFE_ITALIC) != 0);
    CheckButton(ID_FORMAT_UNDERLINE, (format.effects & CFE_UNDERLINE) != 0);
    // A face is shown only when both the face and the character set are known; otherwise the font
    // box is blanked.
    if ((format.mask & CFM_FACE) && (format.mask & CFM_CHARSET)) {
        if (fontCombo_->GetCurrentText() != format.faceName) {
            fontCombo_->SelectFont(format.faceName, format.charSet);
        }
    } else if (!fontCombo_->GetCurrentText().empty()) {
        fontCombo_->SetCurrentText(wxString(), true);
    }
    // Without a size the box gets kSizeEmpty.
    sizeCombo_->ShowSize((format.mask & CFM_SIZE) ? format.height : kSizeEmpty);
}

bool CFormatBar::FocusInCombos() const {
    // Walks up from the focused window, so the text field inside a combo counts as the combo. It
    // stops at the bar itself.
    for (wxWindow *focus = wxWindow::FindFocus(); focus; focus = focus->GetParent()) {
        if (focus == fontCombo_ || focus == sizeCombo_) return true;
        if (focus == this) return false;
    }
    return false;
}

void CFormatBar::BindCombo(wxWindow *combo) {
    auto *local = static_cast<CLocalComboBox *>(combo);
    // Focus and key events reach the combo's text field when it has one, so the handlers are bound
    // there.
    wxWindow *field = local->GetTextCtrl() ? static_cast<wxWindow *>(local->GetTextCtrl()) : combo;
    field->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent &event) {
        event.Skip();
        SendNotify(NM_SETFOCUS);
    });
    field->Bind(wxEVT_KILL_FOCUS, [this, combo](wxFocusEvent &event) {
        event.Skip();
        if (combo == fontCombo_)
            OnFontKillFocus();
        else
            OnSizeKillFocus();
    });
    field->Bind(wxEVT_KEY_DOWN, [this, combo](wxKeyEvent &event) {
        if (!OnComboKey(combo, event.GetKeyCode(), event.AltDown() || event.ControlDown())) {
            event.Skip();
        }
    });
    // Closing the list counts as Enter for the owner.
    combo->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent &event) {
        event.Skip();
        SendNotify(NM_RETURN);
    });
}

bool CFormatBar::OnComboKey(wxWindow *combo, int keyCode, bool altOrCtrl) {
    auto *local = static_cast<CLocalComboBox *>(combo);
    switch (keyCode) {
        case WXK_TAB:
            (combo == fontCombo_ ? static_cast<wxWindow *>(sizeCombo_) : fontCombo_)->SetFocus();
            return true;
        case WXK_ESCAPE:
            // Escape discards the typed text by reloading the owner's format, then reports as
            // Enter does.
            Resync();
            SendNotify(NM_RETURN);
            return true;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            SendNotify(NM_RETURN);
            return true;
        case WXK_UP:
        case WXK_DOWN:
            // With Alt or Ctrl held, or with the list already open, the key gets its default
            // handling.
            if (altOrCtrl || local->IsPopupShown()) return false;
            local->Popup();
            return true;
        default:
            return false;
    }
}

void CFormatBar::OnSizeDropDown() {
    // The size list is filled only when the font box text matches a listed face exactly.
    int found = fontCombo_->FindExact(fontCombo_->GetCurrentText());
    const FontEntry *entry = fontCombo_->EntryOf(found);
    int twips = sizeCombo_->ParseSize();
    // Invalid text and sizes outside 20 to 32760 twips (1 to 1638 points) give way to the last
    // shown size. "0.5" parses to 10 twips and is replaced. A blank box gives kSizeEmpty, which
    // passes and stays blank.
    if (twips == kSizeInvalid || (twips >= 0 && twips < 20) || twips > 32760) {
        twips = sizeCombo_->lastSize();
    }
    sizeCombo_->FillSizes(entry ? entry->faceName : wxString());
    sizeCombo_->ShowSize(twips);
}

void CFormatBar::OnFontKillFocus() {
    SendNotify(NM_KILLFOCUS);
    // Completes a typed prefix to the first face that begins with it, ignoring case, and the text
    // is read again afterwards.
    fontCombo_->SetCurrentText(fontCombo_->GetCurrentText(), false);
    wxString text = fontCombo_->GetCurrentText();
    if (text.empty()) return;
    CharFormat format;
    format.mask = CFM_FACE | CFM_CHARSET;
    // A listed face sends its entry's name, character set and pitch. Any other text is sent as
    // typed with DEFAULT_CHARSET.
    if (const FontEntry *entry = fontCombo_->EntryOf(fontCombo_->FindExact(text))) {
        format.faceName = entry->faceName;
        format.charSet = entry->charSet;
        format.pitchAndFamily = entry->pitchAndFamily;
    } else {
        format.faceName = text;
        format.charSet = DEFAULT_CHARSET;
    }
    // The name goes to GBK, is cut by cutGbk to kFaceNameBytes, and comes back as text before it
    // is sent.
    format.faceName = textFromGbk(cutGbk(textToGbk(format.faceName), kFaceNameBytes));
    SendFormat(format);
}

void CFormatBar::OnSizeKillFocus() {
    SendNotify(NM_KILLFOCUS);
    int twips = sizeCombo_->ParseSize();
    // Blank, invalid or out-of-range sizes are not sent; NM_KILLFOCUS has already gone out.
    if (!isApplicableSize(twips)) return;
    CharFormat format;
    format.mask = CFM_SIZE;
    format.height = twips;
    SendFormat(format);
}
