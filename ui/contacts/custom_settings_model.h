#pragma once

#include <cstdint>
#include <string>

#include "core/records.h"

// The per-friend settings page of a contact's details: what it shows and what saving
// writes back. The conversation window's own bits (chat mode, Enter sends) are not the
// page's and stay as they are.
struct CustomSettings {
    static constexpr int kItems = 5;
    // Item i is flag bit i: go invisible, notify online, greet, notify offline, refuse.
    bool items[kItems] = {};
    bool ownSounds = false;
    std::string greeting;
    std::string sounds[2];  // SOUND_ONLINE, SOUND_MSG
};

CustomSettings customSettingsOf(const ZynContact &contact);
void applyCustomSettings(const CustomSettings &settings, ZynContact &contact);
