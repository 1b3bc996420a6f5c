/*
 * Converts between a contact and the settings page's form: items are flag bits 0 to 4, own sounds
 * is CF_OWN_SOUNDS, and the text fields are copied as they are.
 */
#include "ui/contacts/custom_settings_model.h"

CustomSettings customSettingsOf(const ZynContact &contact) {
    CustomSettings settings;
    for (int i = 0; i < CustomSettings::kItems; ++i) settings.items[i] = contact.flags & (1u << i);
    settings.ownSounds = contact.flags & CF_OWN_SOUNDS;
    settings.greeting = contact.greeting;
    settings.sounds[0] = contact.sounds[0];
    settings.sounds[1] = contact.sounds[1];
    return settings;
}

void applyCustomSettings(const CustomSettings &settings, ZynContact &contact) {
    // Only bits 0 to 4 and CF_OWN_SOUNDS change. For example, items {true, false, false, true,
    // false} set bits 0 and 3 and clear bits 1, 2 and 4, while every other bit keeps its value.
    uint32_t flags = contact.flags;
    for (int i = 0; i < CustomSettings::kItems; ++i) {
        if (settings.items[i]) {
            flags |= 1u << i;
        } else {
            flags &= ~(1u << i);
        }
    }
    if (settings.ownSounds) {
        flags |= CF_OWN_SOUNDS;
    } else {
        flags &= ~CF_OWN_SOUNDS;
    }
    contact.flags = flags;
    contact.greeting = settings.greeting;
    contact.sounds[0] = settings.sounds[0];
    contact.sounds[1] = settings.sounds[1];
}
