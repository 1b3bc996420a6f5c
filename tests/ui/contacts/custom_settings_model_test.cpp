/*
 * Checks that converting a contact to CustomSettings and back rewrites only the bits the settings
 * cover. The chat-mode and enter-sends flags pass through untouched, while the settings' own
 * items, greeting and sounds replace what the contact held.
 */
#include "ui/contacts/custom_settings_model.h"

#include <gtest/gtest.h>

#include "ui/widgets/profile_fields_model.h"

TEST(CustomSettings, SavingKeepsTheConversationWindowsOwnBits) {
    ZynContact contact;
    contact.flags = CF_CHAT_MODE | CF_ENTER_SENDS | CF_NOTIFY_ONLINE | CF_OWN_SOUNDS;
    contact.sounds[0] = "on.wav";
    // The starting flags set the bit behind items[1] and CF_OWN_SOUNDS, so both read back as true
    // before anything is edited.
    CustomSettings settings = customSettingsOf(contact);
    EXPECT_TRUE(settings.items[1]);
    EXPECT_TRUE(settings.ownSounds);
    EXPECT_EQ(settings.sounds[0], "on.wav");
    settings.items[1] = false;
    settings.items[2] = true;
    settings.items[4] = true;
    settings.ownSounds = false;
    settings.greeting = "hi";
    settings.sounds[1] = "msg.wav";
    // Expected result: CF_NOTIFY_ONLINE and CF_OWN_SOUNDS are cleared by the edits, items 2 and 4
    // add CF_GREET and CF_REFUSE_MSG, and the two chat bits, which no item controls, survive.
    applyCustomSettings(settings, contact);
    EXPECT_EQ(contact.flags, CF_CHAT_MODE | CF_ENTER_SENDS | CF_GREET | CF_REFUSE_MSG);
    EXPECT_EQ(contact.greeting, "hi");
    EXPECT_EQ(contact.sounds[1], "msg.wav");
    // The longest file name the field takes, written as UTF-8, still fits.
    EXPECT_LE(soundFileFieldBytes() / 2 * 3, kSoundFileBytes);
}
