#pragma once

#include <cstdint>

// The one global hot key: a key combination that reaches the program whichever
// window has the focus. Keys are given as the program stores them: the hot-key
// control's modifier bits (1 Shift, 2 Control, 4 Alt) and a Windows virtual-key code.
class HotKeyListener {
public:
    virtual void onHotKey(int id) = 0;

protected:
    ~HotKeyListener() = default;
};

class HotKeys {
public:
    static constexpr uint32_t kShift = 1;
    static constexpr uint32_t kControl = 2;
    static constexpr uint32_t kAlt = 4;

    virtual ~HotKeys() = default;
    // False when the key cannot be had: taken by another program, a key code without
    // a key here, or no display. A key registered before under the same id is let go
    // first.
    virtual bool registerHotKey(int id, uint32_t modifiers, uint32_t virtualKey,
                                HotKeyListener &listener) = 0;
    virtual void unregisterHotKey(int id) = 0;
};

// The X keysym of a Windows virtual-key code (letters, digits, function keys,
// the keypad and the common named keys); 0 for a code without one.
uint32_t keysymFromVirtualKey(uint32_t virtualKey);

// The hot keys in use: grabs on the X root window unless a test installed others.
HotKeys &hotKeys();
// nullptr restores the real ones. Not owned.
void setHotKeys(HotKeys *replacement);
