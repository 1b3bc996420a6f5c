/*
 * Maps the result of playing a sound to the string-table text that explains a failure, and plays a
 * file for a button, showing that text in a warning box when playback did not start.
 */
#include "ui/widgets/sound_trial.h"

#include "platform/gui/message_box.h"
#include "res/strings.h"
#include "ui/widgets/string_table.h"

int SoundFailureText(SoundOutcome outcome) {
    switch (outcome) {
        case SoundOutcome::Started:
            return 0;
        case SoundOutcome::FileMissing:
            return IDS_SOUND_FILE_MISSING;
        case SoundOutcome::Unreadable:
            return IDS_SOUND_FILE_UNREADABLE;
        case SoundOutcome::NotASound:
            return IDS_NOT_A_SOUND;
        case SoundOutcome::NoDevice:
            return IDS_NO_SOUND_DEVICE;
        case SoundOutcome::Failed:
            break;
    }
    return IDS_SOUND_FAILED;
}

void PlayOrSayWhy(const std::string &file, wxWindow *owner) {
    // Zero means playback started, so a box opens only for a failure.
    if (const int text = SoundFailureText(soundPlayer().play(file)))
        MessageBoxById(text, IDS_SORRY, owner, MB_OK | MB_ICONEXCLAMATION);
}
