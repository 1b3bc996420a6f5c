#pragma once

#include <string>

// How a request to play a sound ended.
enum class SoundOutcome {
    Started,      // playing, without being waited for
    FileMissing,  // no file of that name
    Unreadable,   // the file is there but cannot be read
    NotASound,    // the file is not a sound the player knows (a WAV or Ogg file)
    NoDevice,     // no sound output: no sound card, or no sound server running
    Failed,       // the sound system refused for another reason (reported on stderr)
};

// Plays a sound file without waiting for it to end.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    virtual SoundOutcome play(const std::string &file) = 0;
};

// The player in use: the desktop's event-sound library, unless a test installed another.
SoundPlayer &soundPlayer();
// Installs a player (tests); nullptr restores the default. Not owned.
void setSoundPlayer(SoundPlayer *player);
