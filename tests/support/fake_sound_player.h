#pragma once

#include <string>
#include <vector>

#include "platform/sound.h"

// Records the files it was asked to play and answers with outcome; installs itself
// while it lives.
class FakeSoundPlayer : public SoundPlayer {
public:
    FakeSoundPlayer() { setSoundPlayer(this); }
    ~FakeSoundPlayer() override { setSoundPlayer(nullptr); }

    SoundOutcome play(const std::string &file) override {
        played.push_back(file);
        return outcome;
    }

    std::vector<std::string> played;
    SoundOutcome outcome = SoundOutcome::Started;
};
