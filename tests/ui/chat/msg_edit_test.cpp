/*
 * Exercises CMsgEdit, the message input box, together with its CFormatBar. Typed and pasted
 * emoticon codes become single picture characters, and getTextWithCodes gives the codes back. The
 * box stops at kMsgEditLimit characters, and the bar, the colour menu, the font dialog and the
 * face picker all set the default character format. That format maps into a ZynMsg's font fields
 * through GetFont. Every test builds a fresh frame with the bar above the box, each linked to the
 * other. FakePopupMenus and FakeChoosers record menus and choices and supply queued answers.
 */
#include "ui/chat/msg_edit.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <utility>

#include "core/records.h"
#include "platform/gui/colorref.h"
#include "platform/gui/font_dialog.h"
#include "platform/gui/menu_ids.h"
#include "tests/support/fake_choosers.h"
#include "tests/support/fake_popup_menus.h"
#include "tests/ui/harness.h"
#include "ui/app/zyn_app.h"
#include "ui/chat/emotion_codes_model.h"
#include "ui/chat/format_bar.h"
#include "ui/chat/format_combos.h"
#include "ui/chat/image_selector.h"

namespace {

wxString utf8(const char *text) {
    // Source literals are UTF-8, so they are decoded as UTF-8 whatever the locale.
    return wxString::FromUTF8(text);
}

void setClipboardText(const wxString &text) {
    // If the clipboard cannot be opened nothing is set, and a later Paste inserts the old
    // clipboard contents or nothing.
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(text));
        wxTheClipboard->Close();
    }
}

class MsgEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // theApp is shared across tests, so the face images are loaded only once, from the built
        // program folder.
        if (!theApp->EmoticonList()) {
            theApp->programDir = builtProgramDir();
            theApp->LoadFaceImages();
        }
        frame =
            new wxFrame(nullptr, wxID_ANY, utf8("发送消息"), wxDefaultPosition, wxSize(480, 240));
        bar = new CFormatBar(frame);
        edit = new CMsgEdit(frame, 1003);
        // The bar sends format changes to the box and the box updates the bar, so both links are
        // needed.
        bar->SetOwner(edit);
        edit->formatBar = bar;
        edit->SetLimitChars(kMsgEditLimit);
        auto *sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(bar, 0, wxEXPAND);
        sizer->Add(edit, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        // Resync after Show so the bar reflects the box's format before the test starts.
        bar->Resync();
        pumpPending();
    }
    void TearDown() override {
        // Destroy is deferred, so pending events are pumped to finish it before the next test's
        // frame.
        frame->Destroy();
        pumpPending();
    }

    // One character at the caret, as typing puts it there, and the change handled.
    void type(const wxString &text) {
        for (wxUniChar c : text) {
            // Pumping after each character lets the box's change handler run, so a code converts
            // as soon as its last character arrives.
            edit->WriteText(wxString(c));
            pumpPending();
        }
    }

    wxFrame *frame = nullptr;
    CFormatBar *bar = nullptr;
    CMsgEdit *edit = nullptr;
};

}  // namespace

TEST_F(MsgEditTest, TypedCodesBecomePicturesWhenComplete) {
    struct Case {
        const char *typed;
        long length;  // characters in the box after typing
    } cases[] = {
        {"/:)", 1},
        {"x你/:)", 3},  // Chinese before the code: positions are characters
        {"你好你好你好/<OK>", 7},
        {"/:-/", 1},
        {"/ :)", 4},  // a blank stops the conversion
        {"/:", 2},
        {"a/b", 3},
    };
    // A picture counts as one character. "/:)" gives 1, "x你/:)" gives x, 你 and the picture, so 3,
    // and the six Chinese characters plus "/<OK>" give 7. "/:-/" also converts, to 1. The blank,
    // the incomplete "/:" and "a/b" stay as typed, and the caret ends after the last character.
    for (const Case &c : cases) {
        // Each case starts from an empty box.
        edit->setText(wxString());
        type(utf8(c.typed));
        EXPECT_EQ(edit->GetTextLength(), c.length) << c.typed;
        EXPECT_EQ(edit->getTextWithCodes(), utf8(c.typed)) << c.typed;
        EXPECT_EQ(edit->GetCaret(), c.length) << c.typed;
    }
    edit->setText(wxString());
    type("/:-");
    EXPECT_EQ(edit->GetTextLength(), 3);  // nothing complete yet
    // After the newline the box holds "/:-", a line break and ":)", six characters. Nothing
    // converts because the candidate would span two lines.
    type("\n:)");
    EXPECT_EQ(edit->GetTextLength(), 6);  // the slash is on another line
}

TEST_F(MsgEditTest, APasteConvertsOnlyTheCodeNearestTheCaret) {
    edit->setText(wxString());
    // The pasted text is 11 characters. Only "/:P", the code before the caret, becomes a picture,
    // giving 9. pumpUntil waits because the conversion happens after the paste is handled.
    setClipboardText("/:D and /:P");
    edit->Paste();
    pumpUntil([&] { return edit->GetTextLength() < 11; });
    EXPECT_EQ(edit->GetTextLength(), 9);
    EXPECT_EQ(edit->getTextWithCodes(), "/:D and /:P");
    edit->setText(wxString());
    // The caret ends after "cd", yet the code ahead of it still converts, so 7 characters become
    // 5.
    setClipboardText("ab/:)cd");
    edit->Paste();
    pumpUntil([&] { return edit->GetTextLength() < 7; });
    EXPECT_EQ(edit->GetTextLength(), 5);
}

TEST_F(MsgEditTest, TypingAndPastingStopAt450Characters) {
    // 448 + "xyz": only x and y fit, reaching the limit of 450; z is dropped.
    edit->setText(wxString('a', 448));
    edit->SetInsertionPointEnd();
    type("xyz");
    EXPECT_EQ(edit->GetTextLength(), kMsgEditLimit);
    EXPECT_EQ(edit->getTextWithCodes(), wxString('a', 448) + "xy");
    edit->setText(wxString('a', 445));
    edit->SetInsertionPointEnd();
    // 445 + 8 Chinese characters: the limit counts characters, so the first five are kept and the
    // paste is cut short rather than refused.
    setClipboardText(utf8("一二三四五六七八"));
    edit->Paste();
    pumpUntil([&] { return edit->GetTextLength() > 445; });
    EXPECT_EQ(edit->getTextWithCodes(), wxString('a', 445) + utf8("一二三四五"));
}

TEST_F(MsgEditTest, FormatChangesTheWholeTextAndTheMessageFont) {
    edit->setText(utf8("已经写好的文字"));
    // The button is set to match before each bold command, and fontStyle is 1 with bold on and 0
    // with it off.
    bar->CheckButton(ID_FORMAT_BOLD, true);
    edit->OnCommand(ID_FORMAT_BOLD);
    EXPECT_TRUE(edit->GetDefaultCharFormat().effects & CFE_BOLD);
    ZynMsg msg;
    edit->GetFont(msg);
    EXPECT_EQ(msg.fontStyle, 1);
    bar->CheckButton(ID_FORMAT_BOLD, false);
    edit->OnCommand(ID_FORMAT_BOLD);
    edit->GetFont(msg);
    EXPECT_EQ(msg.fontStyle, 0);

    // Auto colour stores the system window-text colour explicitly rather than setting the
    // CFE_AUTOCOLOR effect.
    edit->OnCommand(ID_COLOR_AUTO);
    EXPECT_EQ(edit->GetDefaultCharFormat().color,
              colourToRef(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)));
    EXPECT_FALSE(edit->GetDefaultCharFormat().effects & CFE_AUTOCOLOR);
    // The eighth swatch, ID_COLOR_FIRST + 7, reaches the message as 0x808080.
    edit->OnCommand(ID_COLOR_FIRST + 7);
    edit->GetFont(msg);
    EXPECT_EQ(msg.fontColor, 0x808080u);
}

TEST_F(MsgEditTest, FaceCommandsAreExactlyFifty) {
    // Face commands 0..49 are handled and 50 is refused. Only the fiftieth face's code ends up in
    // the text.
    EXPECT_TRUE(edit->OnCommand(ID_FACE_FIRST + 49));
    EXPECT_FALSE(edit->OnCommand(ID_FACE_FIRST + 50));
    EXPECT_EQ(edit->getTextWithCodes(), "/<11>");
}

TEST_F(MsgEditTest, TheEditMenuGreysWhatCannotBeDone) {
    FakePopupMenus menus;
    edit->setText("abc");
    if (wxTheClipboard->Open()) {
        // A bitmap on the clipboard leaves no text to paste. With no selection either, Cut, Copy
        // and Paste are grey, while Choose Font stays enabled.
        wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(4, 4)));
        wxTheClipboard->Close();
    }
    edit->ShowEditMenu();
    ASSERT_EQ(menus.shown.size(), 1u);
    const auto &items = menus.shown[0];
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].command, ID_EDIT_CUT);
    EXPECT_FALSE(items[0].enabled);
    EXPECT_FALSE(items[1].enabled);
    EXPECT_FALSE(items[2].enabled);
    EXPECT_EQ(items[3].command, ID_CHOOSE_FONT);
    EXPECT_TRUE(items[3].enabled);

    // Once text is on the clipboard and "ab" is selected, Cut and Paste are enabled. The queued
    // ID_EDIT_CUT then cuts, leaving "c".
    setClipboardText("x");
    edit->SelectRange(0, 2);
    menus.answers.push_back(ID_EDIT_CUT);
    edit->ShowEditMenu();
    EXPECT_TRUE(menus.shown[1][0].enabled);
    EXPECT_TRUE(menus.shown[1][2].enabled);
    EXPECT_EQ(edit->getTextWithCodes(), "c");
}

// The keyboard's ways to the context menu open the box's own menu, not GTK's.
TEST_F(MsgEditTest, TheMenuKeyAndShiftF10OpenTheEditMenu) {
    FakePopupMenus menus;
    // gtk_bindings_activate fires the text view's key bindings directly and returns true when one
    // is bound. Both keys must show the box's own 4-item menu.
    auto *view = G_OBJECT(edit->GetConnectWidget());
    EXPECT_TRUE(gtk_bindings_activate(view, GDK_KEY_Menu, GdkModifierType(0)));
    EXPECT_TRUE(gtk_bindings_activate(view, GDK_KEY_F10, GDK_SHIFT_MASK));
    ASSERT_EQ(menus.shown.size(), 2u);
    for (const auto &items : menus.shown) {
        ASSERT_EQ(items.size(), 4u);
        EXPECT_EQ(items[3].command, ID_CHOOSE_FONT);
    }
}

TEST_F(MsgEditTest, TheFontDialogSetsTheWholeFormat) {
    FakeChoosers choosers;
    // 10.5 pt becomes height 210, in twentieths of a point, and GetFont gives size 10. Weight 600
    // counts as not bold. Blue (0,0,255) becomes 0xFF0000 in the 0x00BBGGRR order.
    wxFont chosen(wxFontInfo(10.5).FaceName("DejaVu Serif").Italic().Underlined());
    chosen.SetNumericWeight(600);
    choosers.fonts.push_back(FontChoice{chosen, wxColour(0, 0, 255)});
    edit->ChooseFont();
    const CharFormat &format = edit->GetDefaultCharFormat();
    EXPECT_EQ(format.height, 210);
    EXPECT_EQ(format.faceName, "DejaVu Serif");
    EXPECT_EQ(format.effects, CFE_ITALIC | CFE_UNDERLINE);  // 600 is not bold
    ZynMsg msg;
    edit->GetFont(msg);
    EXPECT_EQ(msg.fontSize, 10);
    EXPECT_EQ(msg.fontColor, 0xFF0000u);
    EXPECT_EQ(msg.fontName, "DejaVu Serif");
    EXPECT_EQ(bar->sizeCombo().GetCurrentText(), "10.5");  // the bar follows
    // A nullopt choice is a cancelled dialog, and the format stays exactly as it was.
    choosers.fonts.push_back(std::nullopt);
    edit->ChooseFont();
    EXPECT_EQ(edit->GetDefaultCharFormat(), format);
}

// The box's own font dialog, as GTK's has no colour or underline: preset from the box,
// Tab through its fields in reading order, and what is chosen there becomes the format.
TEST_F(MsgEditTest, TheFontDialogOffersColourAndUnderlineAndPresetsFromTheBox) {
    CharFormat start;
    // The mask names which fields count. A height of 12 * 20 means 12 pt, which the dialog shows
    // as "12".
    start.mask = CFM_FACE | CFM_SIZE | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
    start.faceName = "DejaVu Sans";
    start.height = 12 * 20;
    start.color = 0x008000;  // green
    start.effects = CFE_UNDERLINE;
    edit->SetDefaultCharFormat(start);
    bool shown = false;
    // The handler is registered before ChooseFont and runs once the modal dialog is up.
    whenModalOf<FontDialog>([&](FontDialog &dialog) {
        shown = true;
        auto *faces = control<wxListBox>(&dialog, FontDialog::IDC_FONT_FACE);
        auto *styles = control<wxListBox>(&dialog, FontDialog::IDC_FONT_STYLE);
        auto *size = control<wxComboBox>(&dialog, FontDialog::IDC_FONT_SIZE);
        auto *underline = control<wxCheckBox>(&dialog, FontDialog::IDC_FONT_UNDERLINE);
        auto *colours = control<wxBitmapComboBox>(&dialog, FontDialog::IDC_FONT_COLOUR);
        EXPECT_EQ(faces->GetStringSelection(), "DejaVu Sans");
        EXPECT_EQ(styles->GetSelection(), FontDialog::STYLE_REGULAR);
        EXPECT_EQ(size->GetValue(), "12");
        EXPECT_TRUE(underline->GetValue());
        EXPECT_EQ(colours->GetStringSelection(), wxString::FromUTF8("绿色"));
        EXPECT_EQ(tabWalk(faces, 6), (std::vector<int>{FontDialog::IDC_FONT_STYLE,
                                                       FontDialog::IDC_FONT_SIZE,
                                                       FontDialog::IDC_FONT_STRIKEOUT,
                                                       FontDialog::IDC_FONT_UNDERLINE,
                                                       FontDialog::IDC_FONT_COLOUR, wxID_OK}));

        faces->SetStringSelection("DejaVu Serif");
        styles->SetSelection(FontDialog::STYLE_BOLD_ITALIC);
        size->ChangeValue("18");
        colours->SetStringSelection(wxString::FromUTF8("红色"));
        // Setting the selection from code sends no event, so one is sent by hand to make the
        // sample take the colour.
        wxCommandEvent picked(wxEVT_COMBOBOX, FontDialog::IDC_FONT_COLOUR);
        picked.SetEventObject(colours);
        colours->ProcessWindowEvent(picked);
        pumpUntil([] { return false; }, std::chrono::milliseconds(200));
        const wxWindow *sample = dialog.FindWindow(FontDialog::IDC_FONT_SAMPLE);
        EXPECT_EQ(sample->GetForegroundColour(), wxColour(255, 0, 0));
        EXPECT_TRUE(sample->GetFont().GetUnderlined());
        saveWindowShot(&dialog, "font_dialog");
        clickButton(&dialog, wxID_OK);
    });
    edit->ChooseFont();
    EXPECT_TRUE(shown);
    ZynMsg msg;
    edit->GetFont(msg);
    EXPECT_EQ(msg.fontName, "DejaVu Serif");
    EXPECT_EQ(msg.fontSize, 18);
    // Style bits are bold 1, italic 2, underline 4, so bold italic with underline gives 7.
    EXPECT_EQ(msg.fontStyle, 1 + 2 + 4);  // bold, italic, underlined
    EXPECT_EQ(msg.fontColor, 0x0000FFu);   // red as 0x00BBGGRR

    // Cancel changes nothing.
    whenModalOf<FontDialog>([](FontDialog &dialog) { clickButton(&dialog, wxID_CANCEL); });
    const CharFormat before = edit->GetDefaultCharFormat();
    edit->ChooseFont();
    EXPECT_EQ(edit->GetDefaultCharFormat(), before);
}

TEST_F(MsgEditTest, TheBarSendsTypedSizesAndFaces) {
    CSizeComboBox &size = bar->sizeCombo();
    // "10.5" is applied when the field loses focus, giving height 210, and Resync shows it back
    // unchanged.
    size.SetValue("10.5");
    bar->OnSizeKillFocus();
    EXPECT_EQ(edit->GetDefaultCharFormat().height, 210);
    bar->Resync();
    EXPECT_EQ(size.GetCurrentText(), "10.5");
    // Zero, a size under one point, 1700, text, a unit suffix and a blank are all refused. The
    // format keeps 210 and the field keeps the typed text.
    for (const char *refused : {"0", "0.5", "1700", "abc", "12pt", " "}) {
        size.SetValue(refused);
        bar->OnSizeKillFocus();
        EXPECT_EQ(edit->GetDefaultCharFormat().height, 210) << refused;
        EXPECT_EQ(size.GetCurrentText(), refused);
    }
    CharFormat twelveAndAHalf;
    twelveAndAHalf.mask = CFM_SIZE;
    twelveAndAHalf.height = 245;
    // Only the size is masked in. 245 twentieths is 12.25 pt, and the bar displays it as "12.5".
    FormatBarNotify set{FBN_SETFORMAT, twelveAndAHalf};
    EXPECT_EQ(edit->OnFormatBarNotify(set), 1);
    bar->Resync();
    EXPECT_EQ(size.GetCurrentText(), "12.5");

    CFontComboBox &font = bar->fontCombo();
    ASSERT_GT(font.GetCount(), 0u);
    wxString first = font.GetString(0);
    // Two typed letters select the first face whose lowercase name starts with them; the loop
    // finds that entry to compare.
    font.SetValue(first.Left(2));
    bar->OnFontKillFocus();
    int expected = 0;
    while (!font.GetString(static_cast<unsigned>(expected))
                .Lower()
                .StartsWith(first.Left(2).Lower())) {
        ++expected;
    }
    EXPECT_EQ(edit->GetDefaultCharFormat().faceName,
              font.GetString(static_cast<unsigned>(expected)));
    // A face that is not in the list is still applied as typed, with DEFAULT_CHARSET.
    font.SetValue("No Such Face Here");
    bar->OnFontKillFocus();
    EXPECT_EQ(edit->GetDefaultCharFormat().faceName, "No Such Face Here");
    EXPECT_EQ(edit->GetDefaultCharFormat().charSet, DEFAULT_CHARSET);
}

// GTK stops the typing at the limits.
TEST_F(MsgEditTest, TheFontAndSizeFieldsTakeThirtyTwoAndFourCharacters) {
    for (auto [field, limit] :
         {std::pair<wxComboCtrl *, int>{&bar->fontCombo(), 32}, {&bar->sizeCombo(), 4}}) {
        GtkWidget *entry = field->GetTextCtrl()->GetHandle();
        ASSERT_TRUE(GTK_IS_ENTRY(entry));
        // The limits are set on the combo boxes' GtkEntry widgets, so GTK itself refuses longer
        // typing.
        EXPECT_EQ(gtk_entry_get_max_length(GTK_ENTRY(entry)), limit);
    }
}

TEST_F(MsgEditTest, TheColourMenuOffersSeventeenSwatches) {
    FakePopupMenus menus;
    // The reply is queued first. The menu has 17 entries, ending with auto, and ID_COLOR_FIRST + 8
    // gives 0xC0C0C0.
    menus.answers.push_back(ID_COLOR_FIRST + 8);
    edit->OnCommand(ID_FORMAT_COLOR);
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(menus.shown[0].size(), 17u);
    EXPECT_EQ(menus.shown[0].back().command, ID_COLOR_AUTO);
    EXPECT_EQ(edit->GetDefaultCharFormat().color, 0xC0C0C0u);
}

TEST_F(MsgEditTest, ThePickerSendsTheHoveredFace) {
    wxPoint at = bar->ButtonScreenRect(ID_FORMAT_FACE).GetBottomLeft();
    auto *picker = new ImageSelector(theApp->EmoticonList(), emotionCodes, at, 10, edit);
    // Ten columns of 26-pixel cells across 260 pixels, with 130 pixels of height for five rows.
    EXPECT_EQ(picker->GetClientSize(), wxSize(260, 130));
    // Both points fall in column 3, row 2, so the second move stays in the same cell. The tooltip
    // shows that cell's code, and a click inserts it.
    picker->OnMouseMove(wxPoint(3 * 26 + 4, 2 * 26 + 4));
    picker->OnMouseMove(wxPoint(3 * 26 + 20, 2 * 26 + 20));  // the same cell
    EXPECT_EQ(picker->GetToolTipText(), "/<K>");
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(saveWindowShot(picker, "chat_face_picker").empty());
    picker->OnLButtonDown();
    pumpPending();
    EXPECT_EQ(edit->getTextWithCodes(), "/<K>");

    auto *untouched = new ImageSelector(theApp->EmoticonList(), emotionCodes, at, 10, edit);
    // A fresh picker with no cell hovered closes on a click without inserting anything.
    untouched->OnLButtonDown();  // no cell hovered yet: closes only
    pumpPending();
    EXPECT_EQ(edit->getTextWithCodes(), "/<K>");
}

TEST_F(MsgEditTest, FormatBarScreenshot) {
    edit->setText(utf8("输入框里的文字 /:) 和 /<OK>"));
    bar->CheckButton(ID_FORMAT_BOLD, true);
    edit->OnCommand(ID_FORMAT_BOLD);
    // Bold and a colour are set so that the shot shows both on the bar and in the text.
    edit->OnCommand(ID_COLOR_FIRST + 12);
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(saveWindowShot(frame, "chat_format_bar").empty());
}

TEST_F(MsgEditTest, EscInABoxShowsTheInputBoxFormatAgain) {
    bar->Resync();
    int height = edit->GetDefaultCharFormat().height;
    wxString shown = bar->sizeCombo().GetCurrentText();
    bar->sizeCombo().SetValue("33");
    // Escape puts the box's format back into the size field and leaves the format unchanged.
    // Return is also handled, but an ordinary key is not.
    EXPECT_TRUE(bar->OnComboKey(&bar->sizeCombo(), WXK_ESCAPE, false));
    EXPECT_EQ(bar->sizeCombo().GetCurrentText(), shown);
    EXPECT_EQ(edit->GetDefaultCharFormat().height, height);
    EXPECT_TRUE(bar->OnComboKey(&bar->sizeCombo(), WXK_RETURN, false));
    EXPECT_FALSE(bar->OnComboKey(&bar->sizeCombo(), 'a', false));
}

TEST_F(MsgEditTest, ARightClickShowsOurEditMenu) {
    FakePopupMenus menus;
    wxUIActionSimulator simulator;
    // The simulator sends real pointer events, so the pointer is moved into the box and events are
    // pumped before the click.
    simulator.MouseMove(edit->GetScreenRect().GetPosition() + wxPoint(40, 20));
    pumpPending();
    simulator.MouseClick(wxMOUSE_BTN_RIGHT);
    EXPECT_TRUE(pumpUntil([&] { return !menus.shown.empty(); }));
    ASSERT_EQ(menus.shown.size(), 1u);
    EXPECT_EQ(menus.shown[0].back().command, ID_CHOOSE_FONT);
}

TEST_F(MsgEditTest, KeysTypedAtTheLimitGoNowhere) {
    // The code converts, so the box holds 449 characters. Only x fits before the limit; y and z
    // are dropped.
    edit->setText(wxString('a', 448) + "/:)");
    edit->SetInsertionPointEnd();
    edit->SetFocus();
    wxUIActionSimulator simulator;
    simulator.MouseMove(edit->GetScreenRect().GetPosition() + wxPoint(40, 20));
    pumpPending();
    simulator.Text("xyz");
    pumpUntil([&] { return edit->GetTextLength() >= kMsgEditLimit; });
    // The extra wait lets any late keystroke arrive before the text is checked.
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(edit->getTextWithCodes(), wxString('a', 448) + "/:)x");
}
