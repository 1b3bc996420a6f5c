// The reply page: what editing the two reply lists leaves in their files and options.
#include <wx/button.h>

#include <algorithm>
#include <vector>

#include "core/records.h"
#include "core/user_files.h"
#include "platform/gui/text_codec.h"
#include "tests/ui/options/option_sheet_fixture.h"
#include "ui/options/option_control_ids.h"
#include "ui/options/option_reply_dlg.h"

namespace {

// Adds lookups for the automatic reply list and its edit box on the reply page, built on the
// fixture's generic on<> helper.
class ReplyPageTest : public OptionSheetFixture {
protected:
    wxChoice *list(CSysOptionDlg &sheet) {
        return on<wxChoice>(sheet, OPTION_PAGE_REPLY, IDC_OPT_AUTO_REPLY_LIST);
    }
    wxTextCtrl *edit(CSysOptionDlg &sheet) {
        return on<wxTextCtrl>(sheet, OPTION_PAGE_REPLY, IDC_OPT_AUTO_REPLY_TEXT);
    }
};

// One user action on the automatic replies.
struct Action {
    enum Kind { Choose, Type, Add, Delete } kind;
    int index = 0;
    // Type passes these bytes through textFromGbk, so every byte count in the cases is a count of
    // code page 936 bytes.
    std::string gbk;  // the text typed, as code page 936 bytes
};

// The run is 2 * characters bytes long; with a leading "x", 63 characters make 127 bytes.
std::string chineseRun(int characters) {
    std::string text;
    for (int i = 0; i < characters; ++i) text += "\xc4\xe3";  // 你
    return text;
}

// Each case expects the file to hold one line per entry, each ended by "\n", and the options'
// autoReply to be the entry shown when OK is pressed. For "delete the last": choosing 2 then
// deleting shows index 1, so autoReply is "b". For the Chinese case, "x" plus 63 characters is 127
// bytes; half a character cannot stay, so 125 bytes remain.
TEST_F(ReplyPageTest, EditsOfTheAutomaticRepliesEndInTheFileAndTheOptions) {
    const struct {
        const char *what;
        std::vector<Action> actions;
        std::string file;
        std::string autoReply;
    } cases[] = {
        {"add one",
         {{Action::Add, 0, ""}, {Action::Type, 0, "back soon"}},
         "a\nb\nc\nback soon\n",
         "back soon"},
        {"delete the first", {{Action::Choose, 0, ""}, {Action::Delete, 0, ""}}, "b\nc\n", "b"},
        {"delete the middle", {{Action::Choose, 1, ""}, {Action::Delete, 0, ""}}, "a\nc\n", "a"},
        {"delete the last", {{Action::Choose, 2, ""}, {Action::Delete, 0, ""}}, "a\nb\n", "b"},
        {"delete all",
         {{Action::Delete, 0, ""}, {Action::Delete, 0, ""}, {Action::Delete, 0, ""}},
         "",
         ""},
        {"a typed edit is kept when choosing another",
         {{Action::Type, 0, "B!"}, {Action::Choose, 0, ""}},
         "a\nB!\nc\n",
         "a"},
        {"over-long text keeps 126 bytes",
         {{Action::Type, 0, std::string(200, 'x')}},
         "a\n" + std::string(126, 'x') + "\nc\n",
         std::string(126, 'x')},
        {"a line break ends the reply", {{Action::Type, 0, "one\ntwo"}}, "a\none\nc\n", "one"},
        {"Chinese cut on a character",
         {{Action::Type, 0, "x" + chineseRun(63)}},
         "a\nx" + chineseRun(62) + "\nc\n",
         "x" + chineseRun(62)},
    };
    for (const auto &c : cases) {
        // Every case starts from the same three-entry file and a stored reply of "b", so the page
        // opens on index 1.
        writeFile("autoreply.txt", "a\nb\nc\n");
        link.options.autoReply = "b";
        // The automatic reply box is ticked so the list starts enabled; with the flag off the list
        // is disabled, as the automatic status test checks.
        link.options.flags |= OPT_AUTO_REPLY;
        EXPECT_TRUE(runSheet(OPTION_PAGE_REPLY, [&](CSysOptionDlg &sheet) {
            EXPECT_EQ(list(sheet)->GetSelection(), 1) << c.what;
            // The third item reads "3", not "c": the choice shows entry numbers counted from 1,
            // while the text lives in the edit.
            EXPECT_EQ(list(sheet)->GetString(2), "3");
            for (const Action &action : c.actions) {
                switch (action.kind) {
                    case Action::Choose:
                        choose(list(sheet), action.index);
                        break;
                    case Action::Type:
                        // SetValue, unlike ChangeValue, sends a text event, so the page hears the
                        // change as if it were typed.
                        edit(sheet)->SetValue(textFromGbk(action.gbk));
                        break;
                    case Action::Add:
                        press(sheet, OPTION_PAGE_REPLY, IDC_OPT_AUTO_REPLY_ADD);
                        break;
                    case Action::Delete:
                        press(sheet, OPTION_PAGE_REPLY, IDC_OPT_AUTO_REPLY_DELETE);
                        break;
                }
            }
            // The file and options checked below are written only once OK is pressed.
            sheet.PressOK();
        })) << c.what;
        EXPECT_EQ(fileBytes("autoreply.txt"), c.file) << c.what;
        EXPECT_EQ(link.options.autoReply, c.autoReply) << c.what;
    }
}

// Deleting the only automatic reply leaves nothing to edit, so the edit and delete go disabled
// until an add brings them back. The quick replies keep their own file and choice, opened on "q2"
// by quickReply.
TEST_F(ReplyPageTest, DeletingTheOnlyReplyDisablesItsEditAndTheQuickRepliesFollowTheirOwn) {
    writeFile("autoreply.txt", "only\n");
    writeFile("quickreply.txt", "q1\nq2\n");
    link.options.flags |= OPT_AUTO_REPLY;
    link.options.quickReply = "q2";
    EXPECT_TRUE(runSheet(OPTION_PAGE_REPLY, [&](CSysOptionDlg &sheet) {
        press(sheet, OPTION_PAGE_REPLY, IDC_OPT_AUTO_REPLY_DELETE);
        EXPECT_EQ(list(sheet)->GetCount(), 0u);
        EXPECT_FALSE(edit(sheet)->IsEnabled());
        EXPECT_FALSE(
            sheet.GetPage(OPTION_PAGE_REPLY)->FindWindow(IDC_OPT_AUTO_REPLY_DELETE)->IsEnabled());
        // Add again: the edit and delete come back.
        press(sheet, OPTION_PAGE_REPLY, IDC_OPT_AUTO_REPLY_ADD);
        EXPECT_TRUE(edit(sheet)->IsEnabled());
        // Deleting the re-added empty entry leaves the automatic list empty again, so its file is
        // written empty and autoReply cleared.
        press(sheet, OPTION_PAGE_REPLY, IDC_OPT_AUTO_REPLY_DELETE);

        auto *quick = on<wxChoice>(sheet, OPTION_PAGE_REPLY, IDC_OPT_QUICK_REPLY_LIST);
        EXPECT_EQ(quick->GetSelection(), 1);
        // The edit to "q2" is stored when Add is pressed, and "q3", typed into the new entry, is
        // stored on OK and becomes quickReply.
        on<wxTextCtrl>(sheet, OPTION_PAGE_REPLY, IDC_OPT_QUICK_REPLY_TEXT)->SetValue("q2 edited");
        press(sheet, OPTION_PAGE_REPLY, IDC_OPT_QUICK_REPLY_ADD);
        on<wxTextCtrl>(sheet, OPTION_PAGE_REPLY, IDC_OPT_QUICK_REPLY_TEXT)->SetValue("q3");
        sheet.PressOK();
    }));
    EXPECT_EQ(fileBytes("autoreply.txt"), "");
    EXPECT_EQ(link.options.autoReply, "");
    EXPECT_EQ(fileBytes("quickreply.txt"), "q1\nq2 edited\nq3\n");
    EXPECT_EQ(link.options.quickReply, "q3");
}

// A list as long as its file keeps cannot grow: what was added would not be read back.
TEST_F(ReplyPageTest, AFullListCannotGrowPastWhatItsFileKeeps) {
    // Lines "q1" up to "qN", with N = kMaxTextListEntries, fill the quick reply file exactly.
    std::string full;
    for (size_t i = 1; i <= kMaxTextListEntries; ++i) full += "q" + std::to_string(i) + "\n";
    writeFile("quickreply.txt", full);
    EXPECT_TRUE(runSheet(OPTION_PAGE_REPLY, [&](CSysOptionDlg &sheet) {
        wxWindow *add = sheet.GetPage(OPTION_PAGE_REPLY)->FindWindow(IDC_OPT_QUICK_REPLY_ADD);
        EXPECT_FALSE(add->IsEnabled());
        saveWindowShot(&sheet, "options_reply_list_full");
        press(sheet, OPTION_PAGE_REPLY, IDC_OPT_QUICK_REPLY_DELETE);
        // One delete makes room, so Add is enabled; the add fills the list again and disables it
        // once more.
        EXPECT_TRUE(add->IsEnabled());
        press(sheet, OPTION_PAGE_REPLY, IDC_OPT_QUICK_REPLY_ADD);
        EXPECT_FALSE(add->IsEnabled());
        sheet.PressOK();
    }));
    // Counting line ends counts entries: after one delete and one add the file again holds
    // kMaxTextListEntries of them.
    const std::string written = fileBytes("quickreply.txt");
    EXPECT_EQ(static_cast<size_t>(std::count(written.begin(), written.end(), '\n')),
              kMaxTextListEntries);
}

// With both boxes off, the idle fields and the reply list start disabled. idleAction 7 has no item
// in the choice, so nothing is selected, yet the value survives OK untouched.
TEST_F(ReplyPageTest, AutomaticStatusFieldsFollowTheirBoxAndAnUnknownActionStays) {
    link.options.flags &= ~(OPT_AUTO_STATUS | OPT_AUTO_REPLY);
    link.options.idleAction = 7;
    link.options.idleMinutes = 10;
    EXPECT_TRUE(runSheet(OPTION_PAGE_REPLY, [&](CSysOptionDlg &sheet) {
        auto *minutes = on<wxTextCtrl>(sheet, OPTION_PAGE_REPLY, IDC_OPT_IDLE_MINUTES);
        auto *action = on<wxChoice>(sheet, OPTION_PAGE_REPLY, IDC_OPT_IDLE_ACTION);
        EXPECT_FALSE(minutes->IsEnabled());
        EXPECT_FALSE(action->IsEnabled());
        EXPECT_EQ(action->GetSelection(), wxNOT_FOUND);
        EXPECT_FALSE(list(sheet)->IsEnabled());
        tick(on<wxCheckBox>(sheet, OPTION_PAGE_REPLY, IDC_OPT_AUTO_STATUS), true);
        EXPECT_TRUE(minutes->IsEnabled());
        EXPECT_TRUE(on<wxCheckBox>(sheet, OPTION_PAGE_REPLY, IDC_OPT_AUTO_BACK)->IsEnabled());
        // Minutes that do not read keep the page.
        minutes->ChangeValue("");
        sheet.PressOK();
        ASSERT_TRUE(sheet.IsModal());
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, wxString::FromUTF8("请输入一个整数。"));
        // A large value such as 100000 is accepted and stored unchanged.
        minutes->ChangeValue("100000");
        sheet.PressOK();
    }));
    EXPECT_TRUE(link.options.flags & OPT_AUTO_STATUS);
    EXPECT_EQ(link.options.idleAction, 7u);
    EXPECT_EQ(link.options.idleMinutes, 100000u);

    EXPECT_TRUE(runSheet(OPTION_PAGE_REPLY, [&](CSysOptionDlg &sheet) {
        // Choosing item 2 stores STATUS_OFFLINE, replacing the unknown 7.
        choose(on<wxChoice>(sheet, OPTION_PAGE_REPLY, IDC_OPT_IDLE_ACTION), 2);
        sheet.PressOK();
    }));
    EXPECT_EQ(link.options.idleAction, uint32_t{STATUS_OFFLINE});
}

}  // namespace
