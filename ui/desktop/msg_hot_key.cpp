/*
 * Reads the key from the options, registers it under the single id kHotKeyId, warns through a box
 * when that fails, and passes presses of that id to the callback; the destructor unregisters, so
 * the key is freed with the object.
 */
#include "ui/desktop/msg_hot_key.h"

#include "core/records.h"
#include "platform/gui/message_box.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"

MsgHotKey::MsgHotKey(std::function<void()> pressed) : pressed_(std::move(pressed)) {}

MsgHotKey::~MsgHotKey() {
    Unregister();
}

void MsgHotKey::KeyOf(const ZynOption &options, uint32_t &modifiers, uint32_t &virtualKey) {
    if (options.flags & OPT_DEFAULT_HOTKEY) {
        modifiers = kDefaultModifiers;
        virtualKey = kDefaultKey;
        return;
    }
    // The hot-key control keeps Shift, Control and Alt as 1, 2 and 4 in the high word,
    // the bits the hot keys take.
    modifiers = (options.hotKey >> 16) & (HotKeys::kShift | HotKeys::kControl | HotKeys::kAlt);
    // The low word is the virtual key. For example, a stored 0x00060041 gives modifiers 6 (Control
    // and Alt) and key 0x41.
    virtualKey = options.hotKey & 0xFFFF;
}

bool MsgHotKey::Register(const ZynOption &options, wxWindow *owner) {
    uint32_t modifiers = 0;
    uint32_t virtualKey = 0;
    KeyOf(options, modifiers, virtualKey);
    if (hotKeys().registerHotKey(kHotKeyId, modifiers, virtualKey, *this)) return true;
    MessageBoxById(IDS_HOT_KEY_TAKEN, -1, owner, MB_OK | MB_ICONWARNING);
    return false;
}

void MsgHotKey::Unregister() {
    hotKeys().unregisterHotKey(kHotKeyId);
}

void MsgHotKey::onHotKey(int id) {
    // Presses under any other id are ignored, and an empty callback makes a press do nothing.
    if (id == kHotKeyId && pressed_) pressed_();
}
