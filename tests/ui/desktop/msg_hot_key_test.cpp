#include "ui/desktop/msg_hot_key.h"

#include <gtest/gtest.h>

#include "core/records.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/ui/harness.h"
#include "tests/ui/x_input.h"

// Xlib's macros clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;

TEST(MsgHotKey, TheOptionsNameTheKey) {
    const struct {
        uint32_t flags;
        uint32_t hotKey;
        uint32_t modifiers;
        uint32_t key;
    } cases[] = {
        {OPT_DEFAULT_HOTKEY, 0x00010041, HotKeys::kControl | HotKeys::kAlt, 0x5A},
        {0, 0x00010041, HotKeys::kShift, 'A'},
        {0, 0x00060070, HotKeys::kControl | HotKeys::kAlt, 0x70},
        // Bits the hot-key control may set beyond Shift, Control and Alt are not keys.
        {0, 0x000F0051, HotKeys::kShift | HotKeys::kControl | HotKeys::kAlt, 'Q'},
    };
    for (const auto &c : cases) {
        ZynOption options;
        options.flags = c.flags;
        options.hotKey = c.hotKey;
        uint32_t modifiers = 0;
        uint32_t key = 0;
        MsgHotKey::KeyOf(options, modifiers, key);
        EXPECT_EQ(modifiers, c.modifiers) << std::hex << c.hotKey;
        EXPECT_EQ(key, c.key) << std::hex << c.hotKey;
    }
}

// The hot key of a new account's options, counting what it opens, its boxes scripted.
class MsgHotKeyTest : public ::testing::Test {
protected:
    MsgHotKeyTest() { options.flags = OPT_USE_HOTKEY | OPT_DEFAULT_HOTKEY; }

    XInput keyboard;
    FakeMessageBoxes boxes;
    int opened = 0;
    MsgHotKey hotKey{[this] { ++opened; }};
    ZynOption options;
};

TEST_F(MsgHotKeyTest, PressedOnTheDesktopItOpensTheNextMessageAlsoWithNumLock) {
    ASSERT_NE(keyboard.display(), nullptr);
    ASSERT_TRUE(hotKey.Register(options, nullptr));
    EXPECT_TRUE(boxes.shown.empty());

    keyboard.chord({XK_Control_L, XK_Alt_L, XK_z});
    EXPECT_TRUE(pumpUntil([&] { return opened == 1; }));
    keyboard.tap(XK_Num_Lock);
    keyboard.chord({XK_Control_L, XK_Alt_L, XK_z});
    EXPECT_TRUE(pumpUntil([&] { return opened == 2; })) << "lost with Num Lock on";
    keyboard.tap(XK_Num_Lock);

    hotKey.onHotKey(MsgHotKey::kHotKeyId + 1);
    EXPECT_EQ(opened, 2) << "another id is not ours";
    hotKey.Unregister();
    keyboard.chord({XK_Control_L, XK_Alt_L, XK_z});
    pumpUntil([] { return false; }, 150ms);
    EXPECT_EQ(opened, 2);
}

TEST_F(MsgHotKeyTest, AKeyHeldByAnotherProgramGivesTheConflictBox) {
    XInput holder;
    ASSERT_NE(holder.display(), nullptr);
    // Ctrl+Alt+Z held elsewhere, with Num Lock off only: the grab of our variants
    // still fails as a whole.
    XGrabKey(holder.display(), XKeysymToKeycode(holder.display(), XK_z), ControlMask | Mod1Mask,
             DefaultRootWindow(holder.display()), False, GrabModeAsync, GrabModeAsync);
    XSync(holder.display(), False);

    EXPECT_FALSE(hotKey.Register(options, nullptr));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 198);
    EXPECT_EQ(boxes.shown[0].text,
              wxString::FromUTF8("热键冲突，注册系统热键失败，请选择另外的热键。"));

    // Another key can be had.
    options.flags = OPT_USE_HOTKEY;
    options.hotKey = (HotKeys::kControl | HotKeys::kShift) << 16 | 'K';
    EXPECT_TRUE(hotKey.Register(options, nullptr));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

}  // namespace
