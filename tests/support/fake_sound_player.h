#pragma once

#include <string>
#include <vector>

#include "platform/sound.h"

// Records the files it was asked to play; installs itself while it lives.
class FakeSoundPlayer : public SoundPlayer {
public:
    FakeSoundPlayer() { setSoundPlayer(this); }
    ~FakeSoundPlayer() override { setSoundPlayer(nullptr); }

    bool play(const std::string &file) override {
        played.push_back(file);
        return result;
    }

    std::vector<std::string> played;
    bool result = true;
};
