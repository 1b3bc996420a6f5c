#pragma once

#include <cstdint>
#include <functional>

#include "platform/gui/hot_key.h"

struct ZynOption;
class wxWindow;

// The program's one hot key, which opens the next waiting message from anywhere on
// the desktop: Ctrl+Alt+Z unless the user chose another key.
class MsgHotKey final : public HotKeyListener {
public:
    static constexpr int kHotKeyId = 1002;
    static constexpr uint32_t kDefaultModifiers = HotKeys::kControl | HotKeys::kAlt;
    static constexpr uint32_t kDefaultKey = 0x5A;  // Z

    // pressed runs when the key is pressed.
    explicit MsgHotKey(std::function<void()> pressed);
    ~MsgHotKey();

    // Lets any earlier key go and takes the one the options name; a key held by
    // another program is reported with a box owned by owner. False when the key
    // could not be had.
    bool Register(const ZynOption &options, wxWindow *owner);
    void Unregister();

    void onHotKey(int id) override;

    // The hot-key control's modifier bits and virtual key the options name.
    static void KeyOf(const ZynOption &options, uint32_t &modifiers, uint32_t &virtualKey);

private:
    std::function<void()> pressed_;
};
