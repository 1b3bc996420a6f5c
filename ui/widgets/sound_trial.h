#pragma once

#include <string>

#include "platform/sound.h"

class wxWindow;

// The string that tells the user why a sound did not play and what to do; 0 for a
// sound that started.
int SoundFailureText(SoundOutcome outcome);

// The 播放 buttons: plays the file, and when it does not play says why in a box over
// owner.
void PlayOrSayWhy(const std::string &file, wxWindow *owner);
