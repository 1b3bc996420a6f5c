// The general page: its boxes, and the hot-key field from key presses to the grab the
// main window takes.
#include <X11/keysym.h>
#include <wx/stattext.h>

#include <vector>

#include "platform/gui/hot_key.h"
#include "tests/ui/options/option_sheet_fixture.h"
#include "tests/ui/x_input.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/main/zyn_dlg.h"
#include "ui/options/general_options_model.h"
#include "ui/options/hot_key_code_model.h"
#include "ui/options/hot_key_ctrl.h"
#include "ui/options/option_control_ids.h"

namespace {

namespace hk = hot_key_code;

// Adds nothing to OptionSheetFixture; it is named for the page it drives.
class GeneralPageTest : public OptionSheetFixture {};

// A key down as wx reports one.
void pressKey(HotKeyCtrl *field, int keyCode, bool ctrl, bool alt, bool shift = false) {
    // The event goes straight to the field's OnKeyDown instead of through dispatch, so only the
    // field's own handler sees it and no focus or loop turn is needed.
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.SetEventObject(field);
    event.m_keyCode = keyCode;
    event.SetControlDown(ctrl);
    event.SetAltDown(alt);
    event.SetShiftDown(shift);
    field->OnKeyDown(event);
}

TEST_F(GeneralPageTest, KeyCombinationsAreStoredAsCodesTheGrabCanMapBack) {
    const struct {
        int keyCode;
        bool ctrl, alt, shift;
        // The cases show the packing: modifiers sit in the upper 16 bits and the virtual key in
        // the lower. Ctrl is 2, Shift 1 and Alt 4, and PageDown and numpad divide add 8, so Ctrl +
        // PageDown is 0x000A0022.
        uint32_t code;
        // The keysym the grab gets back from the stored virtual key; letters come back as
        // lower-case keysyms, so 'Q' gives XK_q.
        unsigned long keysym;
    } cases[] = {
        {'Q', true, true, false, 0x00060051, XK_q},
        {'Z', true, false, true, 0x0003005A, XK_z},
        {'5', false, true, false, 0x00040035, XK_5},
        {WXK_F9, true, false, false, 0x00020078, XK_F9},
        {WXK_NUMPAD7, true, true, false, 0x00060067, XK_KP_7},
        {WXK_PAGEDOWN, true, false, false, 0x000A0022, XK_Next},
        {WXK_NUMPAD_DIVIDE, false, true, false, 0x000C006F, XK_KP_Divide},
        {'[', true, false, false, 0x000200DB, XK_bracketleft},
    };
    // The key field is enabled only with the use bit set and the default-key bit clear.
    link.options.flags |= OPT_USE_HOTKEY;
    link.options.flags &= ~OPT_DEFAULT_HOTKEY;
    for (const auto &c : cases) {
        // A fresh sheet for each case, so each code is saved by its own OK rather than overwritten
        // by a later press.
        EXPECT_TRUE(runSheet(OPTION_PAGE_GENERAL, [&](CSysOptionDlg &sheet) {
            auto *field = on<HotKeyCtrl>(sheet, OPTION_PAGE_GENERAL, IDC_OPT_HOTKEY);
            EXPECT_TRUE(field->IsEnabled());
            pressKey(field, c.keyCode, c.ctrl, c.alt, c.shift);
            EXPECT_EQ(field->GetValue(), hk::text(c.code));
            sheet.PressOK();
        }));
        EXPECT_EQ(link.options.hotKey, c.code) << std::hex << c.code;
        // Round trip from the stored code to an X keysym, the mapping the main window's grab
        // depends on.
        EXPECT_EQ(keysymFromVirtualKey(hk::virtualKeyOf(link.options.hotKey)), c.keysym);
    }
}

TEST_F(GeneralPageTest, ARealKeyChordLandsInTheField) {
    link.options.flags |= OPT_USE_HOTKEY;
    link.options.flags &= ~OPT_DEFAULT_HOTKEY;
    EXPECT_TRUE(runSheet(OPTION_PAGE_GENERAL, [&](CSysOptionDlg &sheet) {
        auto *field = on<HotKeyCtrl>(sheet, OPTION_PAGE_GENERAL, IDC_OPT_HOTKEY);
        // XInput sends real X key events, so this path runs through wx's own dispatch instead of a
        // direct OnKeyDown call.
        XInput keyboard;
        const wxRect at = field->GetScreenRect();
        keyboard.moveTo(at.x + at.width / 2, at.y + at.height / 2);
        field->SetFocus();
        // Key events reach the focused window, so the chord waits until the field holds focus.
        pumpUntil([field] { return field->HasFocus(); });
        keyboard.chord({XK_Control_L, XK_Shift_L, XK_k});
        // 0x0003004B is Ctrl (2) plus Shift (1) over 'K' (0x4B). If the wait times out, the
        // message shows what the field displays.
        EXPECT_TRUE(pumpUntil([field] { return field->GetHotKey() == 0x0003004Bu; }))
            << field->GetValue();
        sheet.PressOK();
    }));
    EXPECT_EQ(link.options.hotKey, 0x0003004Bu);
}

TEST_F(GeneralPageTest, AKeyWithoutCtrlOrAltOrWithoutACodeIsRefusedAndSaysWhy) {
    link.options.flags |= OPT_USE_HOTKEY;
    link.options.flags &= ~OPT_DEFAULT_HOTKEY;
    link.options.hotKey = 0x00060051;
    EXPECT_TRUE(runSheet(OPTION_PAGE_GENERAL, [&](CSysOptionDlg &sheet) {
        auto *field = on<HotKeyCtrl>(sheet, OPTION_PAGE_GENERAL, IDC_OPT_HOTKEY);
        EXPECT_EQ(field->GetValue(), "Ctrl + Alt + Q");
        // Four refusals: no modifier, Shift alone, a key with no virtual key (the media key maps
        // to 0), and Ctrl pressed by itself.
        pressKey(field, 'A', false, false);
        pressKey(field, 'A', false, false, true);
        pressKey(field, WXK_MEDIA_PLAY_PAUSE, true, true);
        pressKey(field, WXK_CONTROL, true, false);
        // None of the refused presses replaced the Ctrl + Alt + Q the field started with.
        EXPECT_EQ(field->GetHotKey(), 0x00060051u);
        bool hintShown = false;
        // The hint is a sibling static text, found by its label, string 641, and it must be
        // visible.
        for (wxWindow *child : field->GetParent()->GetChildren()) {
            auto *label = dynamic_cast<wxStaticText *>(child);
            if (label && label->IsShown() && label->GetLabel() == StringFromId(641))
                hintShown = true;
        }
        EXPECT_TRUE(hintShown);
        saveWindowShot(&sheet, "options_general_key_refused");
        sheet.PressOK();
    }));
    // OK after the refusals saves the code the field began with.
    EXPECT_EQ(link.options.hotKey, 0x00060051u);
}

TEST_F(GeneralPageTest, HotKeyControlsFollowTheUseBoxAndTheRadios) {
    // With both bits clear the custom radio is selected, yet it stays disabled, like the field and
    // box 1075, until the use box is ticked.
    link.options.flags &= ~(OPT_USE_HOTKEY | OPT_DEFAULT_HOTKEY);
    EXPECT_TRUE(runSheet(OPTION_PAGE_GENERAL, [&](CSysOptionDlg &sheet) {
        auto *field = on<HotKeyCtrl>(sheet, OPTION_PAGE_GENERAL, IDC_OPT_HOTKEY);
        auto *custom = on<wxRadioButton>(sheet, OPTION_PAGE_GENERAL, IDC_OPT_CUSTOM_HOTKEY);
        auto *standard = on<wxRadioButton>(sheet, OPTION_PAGE_GENERAL, IDC_OPT_DEFAULT_HOTKEY);
        EXPECT_TRUE(custom->GetValue());
        EXPECT_FALSE(custom->IsEnabled());
        EXPECT_FALSE(field->IsEnabled());
        EXPECT_FALSE(on<wxCheckBox>(sheet, OPTION_PAGE_GENERAL, 1075)->IsEnabled());
        tick(on<wxCheckBox>(sheet, OPTION_PAGE_GENERAL, IDC_OPT_USE_HOTKEY), true);
        EXPECT_TRUE(custom->IsEnabled());
        EXPECT_TRUE(field->IsEnabled());
        // pick and tick send the command events a click would, so the page's handlers rerun the
        // enabling.
        pick(standard);
        EXPECT_FALSE(field->IsEnabled());
        pick(custom);
        EXPECT_TRUE(field->IsEnabled());
        pick(standard);
        sheet.PressOK();
    }));
    EXPECT_TRUE(link.options.flags & OPT_USE_HOTKEY);
    // Leaving the standard radio picked at OK stores the default-key bit beside the use bit.
    EXPECT_TRUE(link.options.flags & OPT_DEFAULT_HOTKEY);
}

// Records the grabs the main window asks for.
class RecordingHotKeys : public HotKeys {
public:
    // Installed through setHotKeys for the object's lifetime and cleared again in the destructor.
    RecordingHotKeys() { setHotKeys(this); }
    ~RecordingHotKeys() override { setHotKeys(nullptr); }
    bool registerHotKey(int id, uint32_t modifiers, uint32_t virtualKey,
                        HotKeyListener &) override {
        // Modifiers are logged in decimal and the virtual key in two hex digits, so Ctrl + Alt + Q
        // logs "register 1002 6 51".
        calls.push_back(wxString::Format("register %d %u %02X", id, modifiers, virtualKey));
        // Every grab is reported as taken.
        return true;
    }
    void unregisterHotKey(int id) override {
        calls.push_back(wxString::Format("unregister %d", id));
    }
    std::vector<wxString> calls;
};

TEST_F(GeneralPageTest, OkWithAnotherKeyLetsTheOldGrabGoAndTakesTheNew) {
    RecordingHotKeys keys;
    // Allocated with new and ended by Destroy then pumpPending, because a wx top-level window is
    // deleted later, from the event loop, not at once.
    auto *main = new CZynDlg();
    ZynLink &mainLink = main->GetLink();
    mainLink.options = link.options;
    mainLink.options.flags |= OPT_USE_HOTKEY;
    // With the default key off, ApplyOptions grabs the custom key set below.
    mainLink.options.flags &= ~(OPT_DEFAULT_HOTKEY | OPT_TRAY_ICON);
    mainLink.options.hotKey = hk::make(hk::kControl | hk::kAlt, 'Q');
    main->ApplyOptions();
    ASSERT_EQ(keys.calls.back(), "register 1002 6 51");
    // Cleared so the checks after OK see only the calls that OK caused.
    keys.calls.clear();

    // The main window reaches the sheet through its slot, as the menus do.
    whenSheetModal([main](CSysOptionDlg &sheet) {
        EXPECT_EQ(sheet.GetParent(), main);
        EXPECT_TRUE(wxRect(0, 0, 1280, 1024).Contains(sheet.GetScreenRect()));
        EXPECT_EQ(sheet.GetActiveIndex(), OPTION_PAGE_GENERAL);
        pressKey(on<HotKeyCtrl>(sheet, OPTION_PAGE_GENERAL, IDC_OPT_HOTKEY), 'W', true, false,
                 true);
        sheet.PressOK();
    });
    // ShowOptionDlg runs the sheet modally and returns only after the queued action has pressed
    // OK.
    main->ShowOptionDlg(OPTION_PAGE_GENERAL);
    EXPECT_EQ(mainLink.options.hotKey, hk::make(hk::kControl | hk::kShift, 'W'));
    ASSERT_GE(keys.calls.size(), 2u);
    // The old grab is released before the new one is taken: Ctrl + Shift gives modifiers 3 and 'W'
    // gives 57.
    EXPECT_EQ(keys.calls[keys.calls.size() - 2], "unregister 1002");
    EXPECT_EQ(keys.calls.back(), "register 1002 3 57");
    ZynOption stored;
    // The new key was also written to the stored options, not only kept in memory.
    ASSERT_TRUE(loadOptions(stored));
    EXPECT_EQ(stored.hotKey, mainLink.options.hotKey);
    main->Destroy();
    pumpPending();
}

}  // namespace
