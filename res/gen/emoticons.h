#pragma once

#include "res/gen/canvas.h"

// The 50 emoticons, 20x20 each; index i matches the i-th face code of messages.
constexpr int kEmoticonCount = 50;
constexpr int kEmoticonSize = 20;

Canvas drawEmoticon(int index);
// All emoticons side by side, left to right.
Canvas drawEmoticonStrip();
