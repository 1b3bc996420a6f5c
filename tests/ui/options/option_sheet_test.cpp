// The options sheet as a whole: what OK and Cancel leave behind, a save that fails, and
// how every page looks.
#include <wx/button.h>

#include "core/records.h"
#include "tests/ui/options/option_sheet_fixture.h"
#include "ui/options/general_options_model.h"
#include "ui/options/option_control_ids.h"
#include "ui/options/option_network_dlg.h"
#include "ui/options/option_reply_dlg.h"
#include "ui/options/option_sound_dlg.h"
#include "ui/widgets/proxy_panel.h"

namespace {

class OptionSheetTest : public OptionSheetFixture {};

// A protection that cannot protect anything, as when the key file is unusable.
class BrokenProtection : public DataProtection {
public:
    // Replaces the fixture's FakeDataProtection through setDataProtection for the object's
    // lifetime; the destructor clears it rather than putting the fake back.
    BrokenProtection() { setDataProtection(this); }
    ~BrokenProtection() override { setDataProtection(nullptr); }
    // Every protect yields an empty string. As the save test below shows, a record holding a
    // password then cannot be saved.
    std::string protect(std::string_view) override { return {}; }
    // unprotect hands back its input unchanged, so values already stored still read.
    std::string unprotect(std::string_view stored) override { return std::string(stored); }
};

TEST_F(OptionSheetTest, OkWithoutVisitingTheReplyPageLeavesTheReplyFilesByteForByte) {
    // Entries the list writer would cut or split: a long line and a CR-LF ending.
    const std::string autoReplies = std::string(130, 'a') + "\r\nsecond\n";
    const std::string quickReplies = "\xc4\xe3\xba\xc3\r\n";
    // Both files must come back unchanged after OK, since the reply page is never shown in this
    // run.
    writeFile("autoreply.txt", autoReplies);
    writeFile("quickreply.txt", quickReplies);

    EXPECT_TRUE(runSheet(OPTION_PAGE_GENERAL, [&](CSysOptionDlg &sheet) {
        EXPECT_EQ(sheet.GetTitle(), wxString::FromUTF8("Talvo参数设置"));
        EXPECT_EQ(sheet.GetActiveIndex(), OPTION_PAGE_GENERAL);
        // The sheet has no Apply button, so changes land only on OK.
        EXPECT_FALSE(sheet.FindWindow(wxID_APPLY));
        // Box 1146 is the refuse-strangers option, as the flag checked after OK shows.
        tick(on<wxCheckBox>(sheet, OPTION_PAGE_GENERAL, 1146), true);
        sheet.PressOK();
    }));
    EXPECT_TRUE(link.options.flags & OPT_REFUSE_STRANGERS);
    // The record on disk matches the in-memory options byte for byte.
    EXPECT_EQ(storedRecord(), recordOf(link.options));
    EXPECT_EQ(fileBytes("autoreply.txt"), autoReplies);
    EXPECT_EQ(fileBytes("quickreply.txt"), quickReplies);
}

TEST_F(OptionSheetTest, CancelAfterEditingEveryPageChangesNothing) {
    link.options.proxies[PROXY_SOCKS5].host = "socks.example";
    link.options.proxies[PROXY_SOCKS5].port = 1080;
    ASSERT_TRUE(saveOptions(link.options));
    writeFile("autoreply.txt", "away\n");
    // A snapshot of the in-memory record after the SOCKS5 entry was saved. Memory and disk are
    // both compared against it after Cancel.
    const std::string before = recordOf(link.options);

    EXPECT_FALSE(runSheet(OPTION_PAGE_REPLY, [&](CSysOptionDlg &sheet) {
        // The sheet opens on the reply page, so its list is built and edited before Cancel.
        press(sheet, OPTION_PAGE_REPLY, IDC_OPT_AUTO_REPLY_ADD);
        on<wxTextCtrl>(sheet, OPTION_PAGE_REPLY, IDC_OPT_AUTO_REPLY_TEXT)->SetValue("new");
        turnTo(sheet, OPTION_PAGE_GENERAL);
        tick(on<wxCheckBox>(sheet, OPTION_PAGE_GENERAL, 1067), true);
        turnTo(sheet, OPTION_PAGE_NETWORK);
        tick(on<wxCheckBox>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_USE), true);
        on<wxTextCtrl>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_HOST)->ChangeValue("typed.example");
        // The type switches to HTTP after the host was typed, yet neither proxy record may keep
        // the typed host.
        choose(on<wxChoice>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_TYPE), PROXY_HTTP);
        turnTo(sheet, OPTION_PAGE_SOUND);
        pick(on<wxRadioButton>(sheet, OPTION_PAGE_SOUND, IDC_OPT_SOUND_OFF));
        sheet.PressCancel();
    }));
    // Memory, the stored record and the reply file all match their state from before the sheet
    // opened.
    EXPECT_EQ(recordOf(link.options), before);
    EXPECT_EQ(storedRecord(), before);
    EXPECT_EQ(fileBytes("autoreply.txt"), "away\n");

    // Opened again, the network page shows the stored record, not what was typed.
    EXPECT_FALSE(runSheet(OPTION_PAGE_GENERAL, [&](CSysOptionDlg &sheet) {
        turnTo(sheet, OPTION_PAGE_NETWORK);
        // Reopened, the sheet shows the stored SOCKS5 host, and the use box is unticked again.
        EXPECT_EQ(on<wxTextCtrl>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_HOST)->GetValue(),
                  "socks.example");
        EXPECT_FALSE(on<wxCheckBox>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_USE)->GetValue());
        sheet.PressCancel();
    }));
}

TEST_F(OptionSheetTest, OkWritesBothProxyRecordsTheTypeShownAndTheServerUnchanged) {
    EXPECT_TRUE(runSheet(OPTION_PAGE_GENERAL, [&](CSysOptionDlg &sheet) {
        turnTo(sheet, OPTION_PAGE_NETWORK);
        tick(on<wxCheckBox>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_USE), true);
        // The host and port are typed while the starting type is shown, so they land in the SOCKS5
        // record.
        on<wxTextCtrl>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_HOST)->ChangeValue("socks.example");
        on<wxTextCtrl>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_PORT)->ChangeValue("1081");
        // Switching to HTTP keeps the first entries and shows the HTTP record's fields for the
        // next typing.
        choose(on<wxChoice>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_TYPE), PROXY_HTTP);
        on<wxTextCtrl>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_HOST)->ChangeValue("http.example");
        on<wxTextCtrl>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_PORT)->ChangeValue("3128");
        sheet.PressOK();
    }));
    EXPECT_TRUE(link.options.flags & OPT_USE_PROXY);
    EXPECT_EQ(link.options.proxyType, PROXY_HTTP);
    EXPECT_EQ(link.options.proxies[PROXY_SOCKS5].host, "socks.example");
    EXPECT_EQ(link.options.proxies[PROXY_SOCKS5].port, 1081);
    EXPECT_EQ(link.options.proxies[PROXY_HTTP].host, "http.example");
    EXPECT_EQ(link.options.proxies[PROXY_HTTP].port, 3128);
    // The server host and port from SetUp are left untouched by the network page.
    EXPECT_EQ(link.options.host, "server.example");
    EXPECT_EQ(link.options.port, 8000);
    EXPECT_EQ(storedRecord(), recordOf(link.options));
}

TEST_F(OptionSheetTest, AnOptionsRecordThatCannotBeSavedKeepsTheSheetOpenAndChangesNothing) {
    // Makes any value that needs protecting fail to save.
    BrokenProtection broken;
    writeFile("autoreply.txt", "away\n");
    const std::string before = recordOf(link.options);
    bool keptOpen = false;
    EXPECT_TRUE(runSheet(OPTION_PAGE_REPLY, [&](CSysOptionDlg &sheet) {
        // A reply text is typed on the reply page and a password on the network page; both are
        // held back while the save fails.
        on<wxTextCtrl>(sheet, OPTION_PAGE_REPLY, IDC_OPT_AUTO_REPLY_TEXT)->SetValue("gone out");
        turnTo(sheet, OPTION_PAGE_NETWORK);
        on<wxTextCtrl>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_PASSWORD)->ChangeValue("secret");
        sheet.PressOK();
        // Read right after PressOK: the failed save leaves the sheet modal instead of ending it.
        keptOpen = sheet.IsModal();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].textId, 640);
        EXPECT_EQ(boxes.shown[0].captionId, 202);
        // The failed attempt touched neither the in-memory options nor the reply file.
        EXPECT_EQ(recordOf(link.options), before);
        EXPECT_EQ(fileBytes("autoreply.txt"), "away\n");
        // Without the password the record can be saved.
        on<wxTextCtrl>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_PASSWORD)->ChangeValue("");
        sheet.PressOK();
    }));
    EXPECT_TRUE(keptOpen);
    // The reply text typed before the failure carries into the successful save and is written to
    // the file with a trailing newline.
    EXPECT_EQ(link.options.autoReply, "gone out");
    EXPECT_EQ(fileBytes("autoreply.txt"), "gone out\n");
    EXPECT_EQ(storedRecord(), recordOf(link.options));
}

TEST_F(OptionSheetTest, TabWalksEveryPageInReadingOrder) {
    // The result is ignored; the page loop and the Cancel are the whole test.
    runSheet(0, [](CSysOptionDlg &sheet) {
        for (int page = 0; page < sheet.GetPageCount(); ++page) {
            // Each page is made active before its tab order is compared with its on-screen layout.
            turnTo(sheet, page);
            expectTabFollowsReadingOrder(sheet.GetPage(page), "page " + std::to_string(page));
        }
        sheet.PressCancel();
    });
}

TEST_F(OptionSheetTest, EveryPageShot) {
    writeFile("autoreply.txt",
              "\xce\xd2\xb2\xbb\xd4\xda\xa3\xac\xc9\xd4\xba\xf3\xbb\xd8\xb8\xb4\n");
    writeFile("quickreply.txt", "\xba\xc3\xb5\xc4\nOK\n");
    // Hot key, auto status and auto reply are switched on so the shots show those options set.
    link.options.flags |= OPT_USE_HOTKEY | OPT_AUTO_STATUS | OPT_AUTO_REPLY;
    // The key field shows this code as Ctrl + Alt + Q.
    link.options.hotKey = 0x00060051;
    // names is indexed by page number, so its entries follow the pages from OPTION_PAGE_GENERAL to
    // OPTION_PAGE_PLUGIN in order.
    const char *names[] = {"options_general", "options_reply", "options_network", "options_sound",
                           "options_plugins"};
    for (int page = OPTION_PAGE_GENERAL; page <= OPTION_PAGE_PLUGIN; ++page) {
        runSheet(page, [&](CSysOptionDlg &sheet) {
            // A condition that never holds just pumps events for 300 ms, so the page lays out and
            // paints before the shot.
            pumpUntil([] { return false; }, std::chrono::milliseconds(300));
            const wxRect screen(0, 0, 1280, 1024);
            // The whole sheet must fit inside a 1280 by 1024 screen.
            EXPECT_TRUE(screen.Contains(sheet.GetScreenRect())) << names[page];
            EXPECT_FALSE(saveWindowShot(&sheet, names[page]).empty());
            sheet.PressCancel();
        });
    }
}

}  // namespace
