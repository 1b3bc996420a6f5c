// The sound page: each event's file kept while switching, browsing and playing.
#include <wx/button.h>

#include "tests/support/fake_choosers.h"
#include "tests/support/fake_sound_player.h"
#include "tests/ui/options/option_sheet_fixture.h"
#include "ui/options/option_control_ids.h"
#include "ui/options/option_sound_dlg.h"

namespace {

// Uses the fixture unchanged; each test makes the page-specific fakes it needs.
class SoundPageTest : public OptionSheetFixture {};

TEST_F(SoundPageTest, EachEventKeepsItsFileAndTheShownOnePlays) {
    // The fakes are never handed to the sheet, yet Browse answers from choosers.files and Play
    // lands in player.played while they live.
    FakeChoosers choosers;
    FakeSoundPlayer player;
    const std::string chosen = user.path() + "/ding.wav";
    writeFile("ding.wav", "RIFF");
    choosers.files.push_back(wxString(chosen));
    // Kept to show that an event never chosen keeps its sound file through OK.
    const std::string systemSound = link.options.sounds[SOUND_SYSMSG];
    EXPECT_TRUE(runSheet(OPTION_PAGE_SOUND, [&](CSysOptionDlg &sheet) {
        auto *event = on<wxChoice>(sheet, OPTION_PAGE_SOUND, IDC_OPT_SOUND_EVENT);
        auto *file = on<wxTextCtrl>(sheet, OPTION_PAGE_SOUND, IDC_OPT_SOUND_FILE);
        // The page opens on SOUND_ONLINE, showing that event's stored file.
        EXPECT_EQ(event->GetSelection(), SOUND_ONLINE);
        EXPECT_EQ(file->GetValue(), wxString(link.options.sounds[SOUND_ONLINE]));
        // Browsing after choosing SOUND_MSG fills the file box with the scripted file, and OK
        // stores it for SOUND_MSG alone.
        choose(event, SOUND_MSG);
        press(sheet, OPTION_PAGE_SOUND, IDC_OPT_SOUND_BROWSE);
        EXPECT_EQ(file->GetValue(), wxString(chosen));
        ASSERT_EQ(choosers.fileRequests.size(), 1u);
        // The chooser is asked to open, not to save, with "wav" as the default extension.
        EXPECT_EQ(choosers.fileRequests[0].defaultExtension, "wav");
        EXPECT_FALSE(choosers.fileRequests[0].save);
        press(sheet, OPTION_PAGE_SOUND, IDC_OPT_SOUND_PLAY);
        // Play hands the player the file that is shown, and here no box follows.
        EXPECT_EQ(player.played, std::vector<std::string>{chosen});
        EXPECT_TRUE(boxes.shown.empty());
        choose(event, SOUND_FOLDER);
        // A path to no file is still kept and stored for SOUND_FOLDER on OK.
        file->ChangeValue("/nowhere/gone.wav");
        // Turning sound off disables the event choice and Play and clears OPT_SOUND on OK, while
        // each event's file stays.
        pick(on<wxRadioButton>(sheet, OPTION_PAGE_SOUND, IDC_OPT_SOUND_OFF));
        EXPECT_FALSE(event->IsEnabled());
        EXPECT_FALSE(sheet.GetPage(OPTION_PAGE_SOUND)->FindWindow(IDC_OPT_SOUND_PLAY)->IsEnabled());
        sheet.PressOK();
    }));
    EXPECT_FALSE(link.options.flags & OPT_SOUND);
    EXPECT_EQ(link.options.sounds[SOUND_MSG], chosen);
    EXPECT_EQ(link.options.sounds[SOUND_SYSMSG], systemSound);
    EXPECT_EQ(link.options.sounds[SOUND_FOLDER], "/nowhere/gone.wav");
}

// 播放 names the cause the player gave, not always the file.
TEST_F(SoundPageTest, PlayTellsWhySoundDidNotPlay) {
    // Each outcome the fake player reports leads to its own text id on one box owned by the sheet;
    // Started shows none.
    FakeSoundPlayer player;
    const struct {
        SoundOutcome outcome;
        int textId;  // 0: no box
    } cases[] = {
        {SoundOutcome::Started, 0},      {SoundOutcome::FileMissing, 671},
        {SoundOutcome::Unreadable, 672}, {SoundOutcome::NotASound, 643},
        {SoundOutcome::NoDevice, 673},   {SoundOutcome::Failed, 674},
    };
    // The sheet is cancelled at the end, so runSheet reports false.
    EXPECT_FALSE(runSheet(OPTION_PAGE_SOUND, [&](CSysOptionDlg &sheet) {
        on<wxTextCtrl>(sheet, OPTION_PAGE_SOUND, IDC_OPT_SOUND_FILE)->ChangeValue("/a/b.wav");
        for (const auto &c : cases) {
            SCOPED_TRACE(static_cast<int>(c.outcome));
            // Cleared per case so each outcome is judged on its own boxes.
            boxes.shown.clear();
            player.outcome = c.outcome;
            press(sheet, OPTION_PAGE_SOUND, IDC_OPT_SOUND_PLAY);
            // The same file reaches the player whatever it answered before.
            EXPECT_EQ(player.played.back(), "/a/b.wav");
            if (c.textId == 0) {
                EXPECT_TRUE(boxes.shown.empty());
                continue;
            }
            ASSERT_EQ(boxes.shown.size(), 1u);
            EXPECT_EQ(boxes.shown[0].textId, c.textId);
            EXPECT_EQ(boxes.shown[0].owner, &sheet);
        }
        sheet.PressCancel();
    }));
}

}  // namespace
