/*
 * Checks how hot_key_code maps wx key codes to virtual keys and how it packs modifiers and a
 * virtual key into one code and splits them back out. It also checks the text shown for a code and
 * which combinations count as acceptable hot keys. Both tests call free functions only, with no
 * window involved.
 */
#include "ui/options/hot_key_code_model.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

namespace hk = hot_key_code;

TEST(HotKeyCode, KeysMapToVirtualKeysAndShowTheirCombination) {
    const struct {
        int wxKey;
        uint32_t virtualKey;
        uint32_t modifiers;
        const char *shown;
    } cases[] = {
        {'Z', 0x5A, hk::kControl | hk::kAlt, "Ctrl + Alt + Z"},
        {'q', 0x51, hk::kControl | hk::kShift, "Ctrl + Shift + Q"},
        {'7', 0x37, hk::kAlt, "Alt + 7"},
        {WXK_F5, 0x74, hk::kControl, "Ctrl + F5"},
        {WXK_F24, 0x87, hk::kAlt, "Alt + F24"},
        {WXK_NUMPAD3, 0x63, hk::kControl, "Ctrl + Num 3"},
        {WXK_HOME, 0x24, hk::kControl | hk::kExtended, "Ctrl + Home"},
        {';', 0xBA, hk::kControl | hk::kAlt, "Ctrl + Alt + ;"},
    };
    for (const auto &c : cases) {
        // Lower-case 'q' yields the same 0x51 as 'Q', and its text shows the capital. Home carries
        // kExtended, yet its text shows no sign of it.
        EXPECT_EQ(hk::virtualKeyFromWxKey(c.wxKey), c.virtualKey) << c.shown;
        const uint32_t code = hk::make(c.modifiers, c.virtualKey);
        EXPECT_EQ(hk::modifiersOf(code), c.modifiers);
        EXPECT_EQ(hk::virtualKeyOf(code), c.virtualKey);
        EXPECT_EQ(hk::text(code), wxString::FromUTF8(c.shown));
    }
    // A key with no virtual key maps to 0, the value acceptable refuses.
    EXPECT_EQ(hk::virtualKeyFromWxKey(WXK_MEDIA_PLAY_PAUSE), 0u);
    EXPECT_EQ(hk::text(0), wxString::FromUTF8("无"));
}

TEST(HotKeyCode, OnlyCombinationsWithCtrlOrAltMayBeHotKeys) {
    EXPECT_TRUE(hk::acceptable(hk::kControl, 'A'));
    EXPECT_TRUE(hk::acceptable(hk::kAlt | hk::kShift, 'A'));
    EXPECT_FALSE(hk::acceptable(0, 'A'));
    EXPECT_FALSE(hk::acceptable(hk::kShift, 'A'));
    // Ctrl held with no key at all is refused.
    EXPECT_FALSE(hk::acceptable(hk::kControl, 0));
}
