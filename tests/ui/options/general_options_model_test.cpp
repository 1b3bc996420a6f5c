/*
 * Checks GeneralOptionsModel, which is built from a ZynOption, reports box states by control id
 * along with the hot-key radio and key, and writes them back with apply. A disabled box leaves its
 * bit as it was, whatever setChecked asked for. The enabled state of the hot-key radios and key
 * field follows the use and default-key bits.
 */
#include "ui/options/general_options_model.h"

#include <gtest/gtest.h>

namespace {

TEST(GeneralOptionsModel, EveryBoxWritesItsBitAndTheDisabledOnesKeepTheirs) {
    ZynOption options;
    options.flags = OPT_AUTO_DETECT_NET | OPT_TRAY_ICON | OPT_DEFAULT_HOTKEY | OPT_SOUND;
    options.hotKey = 0x00060041;
    GeneralOptionsModel model(options);
    EXPECT_TRUE(model.checked(1328));
    EXPECT_TRUE(model.checked(1075));
    EXPECT_EQ(model.hotKeyRadio(), 0);

    model.setChecked(1328, false);
    model.setChecked(1146, true);   // refuse strangers: stored like any other bit
    model.setChecked(1075, false);  // disabled: keeps its bit
    model.setChecked(1076, true);   // disabled: keeps its bit
    model.setHotKeyRadio(1);
    model.setHotKey(0x00020042);
    model.apply(options);
    // Of the starting bits, OPT_TRAY_ICON and OPT_DEFAULT_HOTKEY are gone after box 1328 is
    // cleared and radio 1 is chosen. OPT_REFUSE_STRANGERS is added, and the unchecks and checks
    // sent to the disabled boxes leave no trace.
    EXPECT_EQ(options.flags, OPT_AUTO_DETECT_NET | OPT_REFUSE_STRANGERS | OPT_SOUND);
    EXPECT_EQ(options.hotKey, 0x00020042u);
}

TEST(GeneralOptionsModel, HotKeyControlsFollowTheUseBoxAndTheRadios) {
    const struct {
        uint32_t flags;
        bool radios;
        bool key;
    } cases[] = {
        {0, false, false},  // custom key chosen, but no hot key in use
        {OPT_USE_HOTKEY | OPT_DEFAULT_HOTKEY, true, false},
        {OPT_USE_HOTKEY, true, true},
    };
    for (const auto &c : cases) {
        ZynOption options;
        options.flags = c.flags;
        GeneralOptionsModel model(options);
        // Streaming c.flags names the failing case in the message.
        EXPECT_EQ(model.radiosEnabled(), c.radios) << c.flags;
        EXPECT_EQ(model.hotKeyEnabled(), c.key) << c.flags;
    }
}

}  // namespace
