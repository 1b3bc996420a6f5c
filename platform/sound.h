#pragma once

#include <string>

// Plays a wave file without waiting for it to end.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // True when the sound was started.
    virtual bool play(const std::string &file) = 0;
};

// The player in use: one that starts paplay, or aplay when that is missing, unless a
// test installed another.
SoundPlayer &soundPlayer();
// Installs a player (tests); nullptr restores the default. Not owned.
void setSoundPlayer(SoundPlayer *player);
