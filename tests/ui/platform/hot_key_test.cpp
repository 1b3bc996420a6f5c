/*
 * Checks the global hot key registry on a live X display. keysymFromVirtualKey maps virtual key
 * codes to keysyms, registerHotKey grabs a chord and calls its listener's onHotKey with the
 * registered id, and unregisterHotKey lets the chord go. XInput sends real key events from its own
 * connection, and pumpUntil runs the event loop until a condition holds or time runs out.
 */
#include "platform/gui/hot_key.h"

#include <gtest/gtest.h>

#include "tests/ui/harness.h"
#include "tests/ui/x_input.h"

// Xlib's macros clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// Records how often the hot key fired and with which id.
struct Counter : HotKeyListener {
    void onHotKey(int id) override {
        ++count;
        lastId = id;
    }
    int count = 0;
    int lastId = 0;
};

TEST(HotKey, VirtualKeysMapToKeysyms) {
    const struct {
        uint32_t vk;
        uint32_t keysym;
    } cases[] = {{'Z', XK_z},      {'A', XK_a},     {'0', XK_0},      {0x70, XK_F1},
                 {0x7B, XK_F12},   {0x60, XK_KP_0}, {0x20, XK_space}, {0x2E, XK_Delete},
                 {0xC0, XK_grave}, {0x07, 0},       {0xFF, 0}};
    // Codes without a keysym, here 0x07 and 0xFF, map to 0.
    for (const auto &c : cases) EXPECT_EQ(keysymFromVirtualKey(c.vk), c.keysym) << std::hex << c.vk;
}

TEST(HotKey, PressedAnywhereReachesItsListenerAlsoWithNumLock) {
    XInput typist;
    ASSERT_NE(typist.display(), nullptr);
    Counter heard;
    ASSERT_TRUE(hotKeys().registerHotKey(1002, HotKeys::kControl | HotKeys::kAlt, 'Z', heard));

    typist.chord({XK_Control_L, XK_Alt_L, XK_z});
    EXPECT_TRUE(pumpUntil([&] { return heard.count == 1; }));
    EXPECT_EQ(heard.lastId, 1002);

    // Without its modifiers the key is an ordinary key.
    typist.chord({XK_Control_L, XK_z});
    // Waits a fixed 150 ms for an event that must not arrive; the condition never holds.
    pumpUntil([] { return false; }, std::chrono::milliseconds(150));
    EXPECT_EQ(heard.count, 1);

    // With Num Lock on, X reports an extra modifier with the key; the chord must still be heard.
    // The second tap turns it off again.
    typist.tap(XK_Num_Lock);
    typist.chord({XK_Control_L, XK_Alt_L, XK_z});
    EXPECT_TRUE(pumpUntil([&] { return heard.count == 2; })) << "lost with Num Lock on";
    typist.tap(XK_Num_Lock);

    hotKeys().unregisterHotKey(1002);
    typist.chord({XK_Control_L, XK_Alt_L, XK_z});
    pumpUntil([] { return false; }, std::chrono::milliseconds(150));
    EXPECT_EQ(heard.count, 2);
}

TEST(HotKey, KeyHeldByAnotherProgramIsRefused) {
    XInput holder;
    ASSERT_NE(holder.display(), nullptr);
    // Another X connection grabs Ctrl+Alt+Y on the root window first, so the registry's grab of
    // the same chord is refused.
    KeyCode y = XKeysymToKeycode(holder.display(), XK_y);
    XGrabKey(holder.display(), y, ControlMask | Mod1Mask, DefaultRootWindow(holder.display()),
             False, GrabModeAsync, GrabModeAsync);
    XSync(holder.display(), False);

    Counter heard;
    EXPECT_FALSE(hotKeys().registerHotKey(1002, HotKeys::kControl | HotKeys::kAlt, 'Y', heard));
    // The refusal leaves nothing half-grabbed: another key still works.
    EXPECT_TRUE(hotKeys().registerHotKey(1002, HotKeys::kControl | HotKeys::kAlt, 'Z', heard));
    hotKeys().unregisterHotKey(1002);
    // 0x07 maps to no keysym, so there is no key to grab and registration fails.
    EXPECT_FALSE(hotKeys().registerHotKey(7, HotKeys::kControl, 0x07, heard)) << "no such key";
}

}  // namespace
