#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <list>
#include <memory>

#include "core/udp_session.h"
#include "core/user_files.h"
#include "tests/support/fake_main_window.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/fake_popup_menus.h"
#include "tests/support/fake_screen.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/chat/stored_msgs.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "tests/ui/x11_facts.h"
#include "tests/ui/x_input.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/chat/chat_control_ids.h"
#include "ui/chat/chat_windows.h"
#include "ui/chat/closed_sends.h"
#include "ui/chat/receivers_tree.h"
#include "ui/chat/send_msg_dlg.h"
#include "ui/chat/view_msg_dlg.h"
#include "ui/widgets/msg_edit.h"
#include "ui/widgets/owned_window.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/rich_msg_view.h"

namespace {

class ConversationWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        setDataDir(folder.path() + "/");
        main.link.myInfo.nick = "\xce\xd2";                               // "我"
        bob = addContact(QID(10002), "\xd0\xa1\xc3\xf7", STATUS_ONLINE);  // "小明"
        carol = addContact(QID(10003), "carol", STATUS_ONLINE);
        ZynContact *offline = addContact(QID(10004), "offline", STATUS_OFFLINE);
        ZynContact *stranger = addContact(QID(10005), "stranger", STATUS_AWAY);
        ZynContact *blocked = addContact(QID(10006), "blocked", STATUS_ONLINE);
        // The contact list's folders, the first one renamed by the user.
        main.folders = {{"\xcd\xac\xca\xc2", {bob, carol, offline}},  // "同事"
                        {"web", {}},
                        {"groups", {}},
                        {"\xc4\xb0\xc9\xfa\xc8\xcb", {stranger}},  // "陌生人"
                        {"blacklist", {blocked}}};
    }
    void TearDown() override {
        for (wxWindow *window : wxTopLevelWindows) window->Destroy();
        pumpPending();
    }

    ZynContact *addContact(const QID &qid, const std::string &nick, uint32_t status) {
        main.link.contacts.push_back(std::make_unique<ZynContact>());
        ZynContact *contact = main.link.contacts.back().get();
        contact->qid = qid;
        contact->nick = nick;
        contact->status = status;
        contact->face = 3;
        return contact;
    }
    static CMsgEdit *input(wxWindow *window) {
        return dynamic_cast<CMsgEdit *>(window->FindWindow(IDC_SEND_INPUT));
    }
    TempFolder folder;
    FakeMainWindow main;
    FakeMessageBoxes boxes;
    ZynContact *bob = nullptr;
    ZynContact *carol = nullptr;
};

TEST_F(ConversationWindowsTest, TheSendWindowInBothModesAndForEveryone) {
    auto *normal = new CSendMsgDlg(bob, nullptr);
    EXPECT_FALSE(normal->FindWindow(IDC_SEND_TRANSCRIPT)->IsShown());
    EXPECT_EQ(normal->FindWindow(IDC_SEND_CHAT_MODE)->GetLabel(),
              wxString::FromUTF8("对话模式(&T)"));
    input(normal)->setText(wxString::FromUTF8("你好 /:)"));
    pumpPending();
    saveWindowShot(normal, "send_normal");

    click(normal, IDC_SEND_CHAT_MODE);
    EXPECT_TRUE(bob->flags & CF_CHAT_MODE);
    EXPECT_TRUE(normal->FindWindow(IDC_SEND_TRANSCRIPT)->IsShown());
    EXPECT_EQ(normal->FindWindow(IDC_SEND_CHAT_MODE)->GetLabel(),
              wxString::FromUTF8("普通模式(&T)"));
    ZynMsg received;
    received.flags = MSG_FLAG_INCOMING;
    received.qid = bob->qid;
    received.when = 1700000000;
    received.text = "\xc4\xe3\xba\xc3\xa3\xa1";  // "你好！"
    normal->OnRecvMessage(received);
    pumpPending();
    saveWindowShot(normal, "send_chat_mode");

    click(normal, IDC_SEND_MULTI);  // multi-send leaves chat mode for good
    EXPECT_FALSE(bob->flags & CF_CHAT_MODE);
    auto *tree = dynamic_cast<ReceiversTree *>(normal->FindWindow(IDC_SEND_RECEIVERS));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->Checked(), std::vector<QID>{bob->qid});
    EXPECT_FALSE(normal->FindWindow(IDC_CHAT_HISTORY)->IsEnabled());
    pumpPending();
    saveWindowShot(normal, "send_multi");

    // The list's own folders by their names, no groups or blacklist, no offline
    // contact; no check box on a folder, one on each contact.
    wxDataViewModel *rows = tree->GetModel();
    auto text = [rows](const wxDataViewItem &item) {
        wxVariant value;
        rows->GetValue(value, item, 1);
        wxDataViewIconText shown;
        shown << value;
        return shown.GetText();
    };
    wxDataViewItemArray folders;
    ASSERT_EQ(rows->GetChildren(wxDataViewItem(), folders), 3u);
    const std::vector<std::vector<wxString>> expected = {
        {wxString::FromUTF8("同事"), wxString::FromUTF8("小明 (10002)"), "carol (10003)"},
        {"web"},
        {wxString::FromUTF8("陌生人"), "stranger (10005)"}};
    for (size_t i = 0; i < folders.size(); ++i) {
        std::vector<wxString> shown{text(folders[i])};
        EXPECT_FALSE(rows->HasValue(folders[i], 0)) << "a check box on folder " << i;
        wxDataViewItemArray members;
        rows->GetChildren(folders[i], members);
        EXPECT_TRUE(members.empty() || tree->IsExpanded(folders[i])) << i;
        for (const wxDataViewItem &member : members) {
            EXPECT_TRUE(rows->HasValue(member, 0));
            shown.push_back(text(member));
        }
        EXPECT_EQ(shown, expected[i]);
    }
    EXPECT_FALSE(gtk_tree_view_get_headers_visible(GTK_TREE_VIEW(tree->GtkGetTreeView())));
    // A click on carol's box adds her; the folder's own row has nothing to tick.
    wxDataViewItemArray colleagues;
    rows->GetChildren(folders[0], colleagues);
    rows->ChangeValue(true, colleagues[1], 0);
    EXPECT_FALSE(rows->ChangeValue(true, folders[2], 0));
    EXPECT_EQ(tree->Checked(), (std::vector<QID>{bob->qid, carol->qid}));
    pumpPending();
    saveWindowShot(normal, "send_multi_two_checked");

    auto *everyone = new CSendMsgDlg(nullptr, nullptr);
    EXPECT_EQ(everyone->GetTitle(), wxString::FromUTF8("系统消息"));
    EXPECT_EQ(everyone->FindWindow(IDC_CHAT_NUMBER)->GetLabel(), wxString::FromUTF8("所有人"));
    EXPECT_FALSE(everyone->FindWindow(IDC_SEND_MULTI)->IsShown());
    EXPECT_FALSE(everyone->FindWindow(IDC_CHAT_HISTORY)->IsShown());
    pumpPending();
    saveWindowShot(everyone, "send_everyone");
}

// A message carries the box's font: a fresh window's own before any window closed, then
// the font of the last window closed.
TEST_F(ConversationWindowsTest, ANewSendWindowStartsWithTheFontOfTheLastOneClosed) {
    auto *first = new CSendMsgDlg(bob, nullptr);
    ZynMsg font;
    input(first)->GetFont(font);
    EXPECT_FALSE(font.fontName.empty());
    EXPECT_GT(font.fontSize, 0);
    const CharFormat before = input(first)->GetDefaultCharFormat();
    CharFormat chosen;
    chosen.mask = CFM_FACE | CFM_SIZE | CFM_BOLD;
    chosen.faceName = "Monospace";
    chosen.height = 18 * 20;
    chosen.effects = CFE_BOLD;
    input(first)->ApplyToDefault(chosen);
    first->Close();
    pumpPending();

    auto *second = new CSendMsgDlg(carol, nullptr);
    input(second)->GetFont(font);
    EXPECT_EQ(font.fontName, "Monospace");
    EXPECT_EQ(font.fontSize, 18);
    EXPECT_EQ(font.fontStyle, 1);
    // The next tests start from the box's own font again.
    input(second)->SetDefaultCharFormat(before);
    second->Close();
    pumpPending();
}

// Chat mode with the history: the transcript takes the height beyond the sizes asked
// for, and on a short screen it gives way so that the window fits.
TEST_F(ConversationWindowsTest, ChatModeKeepsTheInputBoxSmallAndTheWindowOnTheScreen) {
    bob->flags |= CF_CHAT_MODE;
    auto *window = new CSendMsgDlg(bob, nullptr);
    click(window, IDC_CHAT_HISTORY);  // the history
    wxWindow *transcript = window->FindWindow(IDC_SEND_TRANSCRIPT);
    wxWindow *box = input(window);
    ASSERT_TRUE(transcript->IsShown());
    EXPECT_GT(transcript->GetSize().y, box->GetSize().y);
    pumpPending();
    saveWindowShot(window, "send_chat_mode_history");
    const int tall = window->GetSize().y;
    window->Destroy();
    pumpPending();

    FakeScreen shortScreen(wxSize(1280, tall - 60), wxRect(0, 0, 1280, tall - 100));
    window = new CSendMsgDlg(bob, nullptr);
    click(window, IDC_CHAT_HISTORY);
    EXPECT_LE(window->GetSize().y, tall - 100);
    EXPECT_GT(window->FindWindow(IDC_SEND_TRANSCRIPT)->GetSize().y, 0);
    bob->flags &= ~CF_CHAT_MODE;
}

// Alt+H clicks the history button at once, in both windows; GTK alone would first draw
// the button pressed for a quarter of a second.
TEST_F(ConversationWindowsTest, TheHistoryMnemonicShowsAndHidesTheListAtOnce) {
    auto *viewer = new CViewMsgDlg(bob, nullptr);
    viewer->Show();
    for (wxWindow *window : {static_cast<wxWindow *>(new CSendMsgDlg(bob, nullptr)),
                             static_cast<wxWindow *>(viewer)}) {
        pumpPending();
        wxWindow *list = window->FindWindow(IDC_CHAT_HISTORY_LIST);
        ASSERT_NE(list, nullptr);
        pressKey(window, GDK_KEY_h, GDK_MOD1_MASK);
        EXPECT_TRUE(list->IsShown()) << window->GetLabel();
        pressKey(window, GDK_KEY_h, GDK_MOD1_MASK);
        EXPECT_FALSE(list->IsShown()) << window->GetLabel();
    }
}

// The window only grows where it stands: opened beside a main window low on the
// screen, it opens where chat mode and the history still fit below, and neither moves it.
TEST_F(ConversationWindowsTest, ChatModeAndHistoryGrowTheWindowWhereItOpenedInsideTheWorkArea) {
    FakeScreen desktop(wxSize(1280, 1024), wxRect(0, 0, 1280, 994));
    wxFrame owner(nullptr, wxID_ANY, "owner window", wxPoint(300, 292), wxSize(250, 600));
    owner.Show();
    pumpPending();
    for (bool chatFirst : {true, false}) {
        SCOPED_TRACE(chatFirst);
        bob->flags &= ~CF_CHAT_MODE;
        if (chatFirst) bob->flags |= CF_CHAT_MODE;
        auto *window = new CSendMsgDlg(bob, &owner);
        pumpPending();
        const wxPoint opened = window->GetPosition();
        EXPECT_GE(opened.x, owner.GetRect().GetRight());
        if (!chatFirst) click(window, IDC_SEND_CHAT_MODE);
        click(window, IDC_CHAT_HISTORY);
        pumpPending();
        EXPECT_EQ(window->GetPosition(), opened);
        EXPECT_TRUE(desktop.workArea().Contains(window->GetRect()))
            << window->GetRect().y << "+" << window->GetRect().height;
        if (chatFirst) {
            // Grown, the window paints its new part only after the next expose.
            window->Update();
            pumpUntil([] { return false; }, std::chrono::milliseconds(300));
            saveWindowShot(window, "send_chat_history_placed");
        }
        window->Destroy();
        pumpPending();
    }
    bob->flags &= ~CF_CHAT_MODE;
}

// A send window is minimised alone, whoever minimises it: the window itself while it
// waits for its acknowledgement, or the user (the title bar's button sends the window
// manager the same request as here), idle, after it came back from minimising itself,
// or waiting in chat mode. The main window, kept on top, stays each time; shown, the
// send window is above it.
TEST_F(ConversationWindowsTest, MinimisedOnlyTheSendWindowGoesUnderAWindowManager) {
    using namespace std::chrono_literals;
    OpenboxRun openbox;
    if (!openbox.running()) GTEST_SKIP() << "openbox is not installed";
    // The main window as it is built: a dialog kept on top, an ordinary window to the
    // window manager.
    auto *owner = new wxDialog(nullptr, wxID_ANY, "talvo main window", wxDefaultPosition,
                               wxSize(250, 500), wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP);
    MakeOrdinaryWindow(*owner);
    owner->Show();
    ASSERT_TRUE(pumpUntil([] { return findXWindow("talvo main window").has_value(); }, 5s));
    main.link.udpSession = std::make_unique<UdpSession>(&main.link, main.link.generator);
    main.link.udpSession->connect("127.0.0.1", 9);
    auto mainStays = [] {
        pumpUntil([] { return false; }, 500ms);
        std::optional<XWindowFacts> facts = findXWindow("talvo main window");
        return facts && facts->mapped && !facts->iconic;
    };
    auto send = [](CSendMsgDlg &window) {
        input(&window)->setText("waiting");
        click(&window, IDC_SEND_MSG);
        ASSERT_NE(window.seq, 0u);
    };
    struct Case {
        const char *name;
        ZynContact *contact;
        std::function<void(CSendMsgDlg &)> prepare;
    };
    const Case cases[] = {
        {"idle", bob, [](CSendMsgDlg &) {}},
        {"restored after minimising itself while waiting", bob,
         [&](CSendMsgDlg &window) {
             send(window);
             EXPECT_TRUE(pumpUntil([&] { return findXWindow(window)->iconic; }, 3s));
             EXPECT_TRUE(mainStays());
             saveBitmapShot(wxBitmap(XInput().screen()), "send_waiting_main_stays_openbox");
             window.BringToFront();
         }},
        {"waiting in chat mode", carol,
         [&](CSendMsgDlg &window) {
             send(window);
             EXPECT_FALSE(window.IsIconized());
         }},
    };
    carol->flags |= CF_CHAT_MODE;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto *window = new CSendMsgDlg(c.contact, owner);
        ASSERT_TRUE(pumpUntil([&] { return findXWindow(*window).has_value(); }, 5s));
        pumpUntil([] { return false; }, 300ms);
        c.prepare(*window);
        EXPECT_TRUE(pumpUntil(
            [&] {
                std::optional<XWindowFacts> facts = findXWindow(*window);
                return facts && facts->mapped && !facts->iconic && facts->above &&
                       !facts->transient && isStackedAbove(*window, *owner);
            },
            3s));

        requestIconic(*window);
        EXPECT_TRUE(pumpUntil([&] { return findXWindow(*window)->iconic; }, 3s));
        EXPECT_TRUE(mainStays());
        saveBitmapShot(wxBitmap(XInput().screen()), "send_minimised_main_stays_openbox");
        // Nothing may stay waiting, or hold the focus, for the next case's windows.
        if (window->seq != 0) main.link.onAck(window->seq);
        pumpPending();
        if (main.link.findWindow(WINDOW_SEND_MSG, &c.contact->qid)) window->Destroy();
        pumpUntil([] { return false; }, 300ms);
    }
    carol->flags &= ~CF_CHAT_MODE;

    // The option 总在最前面 changed while a window is open: the window follows the main
    // window.
    auto *window = new CSendMsgDlg(bob, owner);
    ASSERT_TRUE(pumpUntil([&] { return findXWindow(*window).has_value(); }, 5s));
    for (bool onTop : {false, true}) {
        const long style = owner->GetWindowStyleFlag();
        owner->SetWindowStyleFlag(onTop ? style | wxSTAY_ON_TOP : style & ~wxSTAY_ON_TOP);
        FollowOwnerOnTop(*owner);
        EXPECT_TRUE(pumpUntil([&] { return findXWindow(*window)->above == onTop; }, 3s)) << onTop;
    }
    window->Destroy();
    main.link.udpSession.reset();
    owner->Destroy();
    pumpUntil([] { return false; }, 300ms);
}

// A contact's send window and the window to everyone carry icons of their own.
TEST_F(ConversationWindowsTest, SendWindowsCarryTheirOwnIcons) {
    auto pixels = [](const wxIconBundle &icons) {
        if (icons.IsEmpty()) return std::string();
        wxBitmap bitmap;
        bitmap.CopyFromIcon(icons.GetIconByIndex(0));
        wxImage image = bitmap.ConvertToImage();
        return std::string(reinterpret_cast<const char *>(image.GetData()),
                           static_cast<size_t>(image.GetWidth() * image.GetHeight() * 3));
    };
    auto *contactWindow = new CSendMsgDlg(bob, nullptr);
    auto *everyone = new CSendMsgDlg(nullptr, nullptr);
    EXPECT_FALSE(pixels(LoadIconBundle(176)).empty());
    EXPECT_EQ(pixels(contactWindow->GetIcons()), pixels(LoadIconBundle(176)));
    EXPECT_EQ(pixels(everyone->GetIcons()), pixels(LoadIconBundle(153)));
}

// The contact's face shows whole on its button in the send window and the viewer.
TEST_F(ConversationWindowsTest, TheFaceButtonsHoldTheWholeFace) {
    auto *send = new CSendMsgDlg(bob, nullptr);
    auto *viewer = new CViewMsgDlg(carol, nullptr);
    const wxIcon *face = theApp->largeFaceIcons.GetIcon(FacePicture(3, 0));
    ASSERT_NE(face, nullptr);
    for (wxWindow *button : {send->FindWindow(IDC_SEND_FACE), viewer->FindWindow(IDC_VIEW_FACE)}) {
        ASSERT_NE(button, nullptr);
        EXPECT_GE(button->GetSize().x, face->GetWidth());
        EXPECT_GE(button->GetSize().y, face->GetHeight());
    }
}

// The keys as a user presses them: Enter sends or breaks the line as the mode says,
// Ctrl+Enter always sends (an empty box answers with its box, so a send shows).
TEST_F(ConversationWindowsTest, EnterAndCtrlEnterSendAsTheModeSaysUnderAWindowManager) {
    using namespace std::chrono_literals;
    OpenboxRun openbox;
    if (!openbox.running()) GTEST_SKIP() << "openbox is not installed";
    XInput keys;
    ASSERT_NE(keys.display(), nullptr);
    auto *window = new CSendMsgDlg(bob, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return window->IsShownOnScreen(); }, 5s));
    pumpUntil([] { return false; }, 300ms);
    auto press = [&](std::initializer_list<unsigned long> chord) {
        // The keys go where the server's focus is: the window must be the active one,
        // which a window manager started after other windows were shown may leave late.
        if (!window->IsActive()) window->Raise();
        pumpUntil([&] { return window->IsActive(); }, 2s);
        input(window)->SetFocus();
        pumpUntil([&] { return wxWindow::FindFocus() == input(window); }, 2s);
        keys.chord(chord);
        pumpUntil([] { return false; }, 300ms);
    };
    auto *enterSends = dynamic_cast<wxRadioButton *>(window->FindWindow(IDC_SEND_ENTER_SENDS));
    auto *ctrlEnterSends =
        dynamic_cast<wxRadioButton *>(window->FindWindow(IDC_SEND_CTRL_ENTER_SENDS));
    ASSERT_TRUE(enterSends && ctrlEnterSends);

    enterSends->SetValue(true);
    press({XK_Return});
    EXPECT_EQ(boxes.shown.size(), 1u);
    ctrlEnterSends->SetValue(true);
    press({XK_Return});
    EXPECT_EQ(boxes.shown.size(), 1u);  // a line break instead
    EXPECT_FALSE(input(window)->getTextWithCodes().empty());
    input(window)->setText("");
    press({XK_Control_L, XK_Return});
    EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(ConversationWindowsTest, RefusedSendsTellTheUserAndSendNothing) {
    auto *window = new CSendMsgDlg(bob, nullptr);
    click(window, IDC_SEND_MSG);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 122);

    wxString faces;
    for (int i = 0; i < 200; ++i) faces += wxString::FromUTF8("/<QQ>你");  // 1400 bytes
    input(window)->setText(faces);
    click(window, IDC_SEND_MSG);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].textId, 590);
    EXPECT_TRUE(window->FindWindow(IDC_SEND_MSG)->IsEnabled());
}

// The foreground colour the transcript shows at a character: that of its tag of the
// highest priority that sets one.
wxColour colourAt(CRichMsgView *view, long pos) {
    GtkTextView *text = GTK_TEXT_VIEW(view->GetConnectWidget());
    GtkTextIter at;
    gtk_text_buffer_get_iter_at_offset(gtk_text_view_get_buffer(text), &at, static_cast<gint>(pos));
    wxColour colour;
    GSList *tags = gtk_text_iter_get_tags(&at);
    for (GSList *tag = tags; tag != nullptr; tag = tag->next) {
        gboolean set = FALSE;
        GdkRGBA *rgba = nullptr;
        g_object_get(tag->data, "foreground-set", &set, "foreground-rgba", &rgba, nullptr);
        if (set && rgba != nullptr)
            colour = wxColour(static_cast<unsigned char>(rgba->red * 255 + 0.5),
                              static_cast<unsigned char>(rgba->green * 255 + 0.5),
                              static_cast<unsigned char>(rgba->blue * 255 + 0.5));
        if (rgba != nullptr) gdk_rgba_free(rgba);
    }
    g_slist_free(tags);
    return colour;
}

// Entering chat mode shows the three newest stored messages, oldest first, under grey
// headers; leaving it empties the transcript; with none stored it stays empty.
TEST_F(ConversationWindowsTest, ChatModeShowsTheThreeNewestStoredMessagesInGrey) {
    for (int i = 1; i <= 5; ++i) {
        ZynMsg stored;
        stored.flags = MSG_FLAG_INCOMING;
        stored.qid = bob->qid;
        stored.when = 1700000000 + i * 60;
        stored.text = "stored " + std::to_string(i);
        stored.fontName = "DejaVu Sans";
        stored.fontSize = 10;
        stored.fontColor = 0x0000FF;  // the body keeps its own red
        ASSERT_TRUE(saveMsg(stored));
    }
    auto *window = new CSendMsgDlg(bob, nullptr);
    click(window, IDC_SEND_CHAT_MODE);
    auto *transcript = dynamic_cast<CRichMsgView *>(window->FindWindow(IDC_SEND_TRANSCRIPT));
    ASSERT_NE(transcript, nullptr);
    const wxString text = transcript->getTextWithCodes();
    EXPECT_EQ(text.Find("stored 1"), wxNOT_FOUND);
    EXPECT_EQ(text.Find("stored 2"), wxNOT_FOUND);
    const int third = text.Find("stored 3");
    const int fourth = text.Find("stored 4");
    const int fifth = text.Find("stored 5");
    ASSERT_NE(third, wxNOT_FOUND);
    EXPECT_LT(third, fourth);
    EXPECT_LT(fourth, fifth);
    // Each body under a header with the sender's name, the header grey, the body not.
    const wxString name = wxString::FromUTF8("小明");
    int from = 0;
    for (int body : {third, fourth, fifth}) {
        const int header = text.find(name, from);
        ASSERT_NE(header, wxNOT_FOUND);
        EXPECT_LT(header, body);
        EXPECT_EQ(colourAt(transcript, header), wxColour(0x80, 0x80, 0x80)) << body;
        EXPECT_EQ(colourAt(transcript, body), wxColour(255, 0, 0)) << body;
        from = body;
    }
    pumpPending();
    saveWindowShot(window, "send_chat_mode_stored");

    click(window, IDC_SEND_CHAT_MODE);
    EXPECT_TRUE(transcript->getTextWithCodes().empty());
    auto *other = new CSendMsgDlg(carol, nullptr);
    click(other, IDC_SEND_CHAT_MODE);
    EXPECT_TRUE(dynamic_cast<CRichMsgView *>(other->FindWindow(IDC_SEND_TRANSCRIPT))
                    ->getTextWithCodes()
                    .empty());
    click(other, IDC_SEND_CHAT_MODE);
}

// The quick-reply menu: a line of 20 bytes whole, a longer one cut to 20 bytes (on a
// character's boundary) and "...", the current text checked; a choice is stored and its
// whole line sent.
TEST_F(ConversationWindowsTest, TheQuickReplyMenuCutsLongLinesAndStoresAndSendsTheChoice) {
    main.link.udpSession = std::make_unique<UdpSession>(&main.link, main.link.generator);
    main.link.udpSession->connect("127.0.0.1", 9);
    const std::string twenty = "12345678901234567890";
    const std::string twentyOne = "123456789012345678901";
    const std::string chinese =
        "a\xc4\xe3\xba\xc3\xc4\xe3\xba\xc3\xc4\xe3\xba\xc3\xc4\xe3"
        "\xba\xc3\xc4\xe3\xba\xc3";  // "a你好你好你好你好你好", 21 bytes
    saveQuickReplies({twenty, twentyOne, chinese});
    main.link.options.quickReply = twentyOne;
    auto msg = std::make_unique<ZynMsg>();
    msg->flags = MSG_FLAG_INCOMING;
    msg->qid = bob->qid;
    msg->text = "hello";
    main.link.addPendingMsg(std::move(msg));
    auto *viewer = new CViewMsgDlg(bob, nullptr);
    viewer->Show();

    FakePopupMenus menus;
    menus.answers.push_back(1002);  // the Chinese line
    click(viewer, 5);
    ASSERT_EQ(menus.shown.size(), 1u);
    const auto &items = menus.shown[0];
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].label, twenty);
    EXPECT_FALSE(items[0].checked);
    EXPECT_EQ(items[1].label, "12345678901234567890...");
    EXPECT_TRUE(items[1].checked);
    EXPECT_EQ(items[2].label, std::string(wxString::FromUTF8("a你好你好你好你好你...").utf8_str()));
    EXPECT_EQ(items[3].label, std::string(StringFromId(166).utf8_str()));

    // Stored, sent whole, and the viewer gone.
    ZynOption stored;
    ASSERT_TRUE(loadOptions(stored));
    EXPECT_EQ(stored.quickReply, chinese);
    EXPECT_EQ(main.link.findWindow(WINDOW_VIEW_MSG, &bob->qid), nullptr);
    auto *reply = dynamic_cast<CSendMsgDlg *>(main.link.findWindow(WINDOW_SEND_MSG, &bob->qid));
    ASSERT_NE(reply, nullptr);
    main.link.onAck(reply->seq);
    std::list<std::unique_ptr<ZynMsg>> sent;
    loadMsgs(&bob->qid, sent, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front()->text, chinese);
    main.link.udpSession.reset();
}

TEST_F(ConversationWindowsTest, ViewerShowsPendingMessagesOneByOne) {
    for (const char *text : {"first", "second"}) {
        auto msg = std::make_unique<ZynMsg>();
        msg->flags = MSG_FLAG_INCOMING;
        msg->qid = bob->qid;
        msg->when = 1700000000;
        msg->text = text;
        main.link.addPendingMsg(std::move(msg));
    }
    auto *viewer = new CViewMsgDlg(bob, nullptr);
    viewer->Show();
    EXPECT_TRUE(viewer->FindWindow(IDC_VIEW_NEXT)->IsEnabled());
    pumpPending();
    saveWindowShot(viewer, "view_msg");
    click(viewer, IDC_VIEW_NEXT);
    EXPECT_FALSE(viewer->FindWindow(IDC_VIEW_NEXT)->IsEnabled());
    EXPECT_TRUE(main.link.pendingMsgs.empty());

    main.link.options.quickReply.clear();
    click(viewer, 7);  // no quick-reply text: nothing, the viewer stays
    EXPECT_EQ(main.link.findWindow(WINDOW_VIEW_MSG, &bob->qid), viewer);
}

TEST_F(ConversationWindowsTest, AQuickReplyKeepsTheDraftAndAClosedWindowsSendIsStillStored) {
    // A session whose server never answers: the test acknowledges in its place.
    main.link.udpSession = std::make_unique<UdpSession>(&main.link, main.link.generator);
    main.link.udpSession->connect("127.0.0.1", 9);
    auto *window = new CSendMsgDlg(bob, nullptr);
    input(window)->setText("draft");
    ASSERT_TRUE(window->SendText(wxString::FromUTF8("快捷回复")));
    EXPECT_FALSE(window->SendText("while one waits"));
    main.link.onAck(window->seq);
    EXPECT_EQ(storedCount(bob->qid), 1);
    EXPECT_EQ(input(window)->getTextWithCodes(), "draft");
    EXPECT_EQ(main.link.findWindow(WINDOW_SEND_MSG, &bob->qid), window);

    click(window, IDC_SEND_MSG);
    uint32_t waiting = window->seq;
    ASSERT_NE(waiting, 0u);
    click(window, wxID_CANCEL);
    EXPECT_EQ(main.link.findWindow(WINDOW_SEND_MSG, &bob->qid), nullptr);
    pumpPending();
    main.link.onAck(waiting);
    EXPECT_EQ(storedCount(bob->qid), 2);
    EXPECT_EQ(ClosedSends::instance(), nullptr);
    main.link.udpSession.reset();
}

TEST_F(ConversationWindowsTest, ASendThatFailsOfflineIsToldAfterItsCallbackAndUnlocks) {
    main.link.udpSession = std::make_unique<UdpSession>(&main.link, main.link.generator);
    main.link.udpSession->connect("127.0.0.1", 9);
    auto *window = new CSendMsgDlg(bob, nullptr);
    input(window)->setText("kept");
    click(window, IDC_SEND_MSG);
    const uint32_t waiting = window->seq;
    ASSERT_NE(waiting, 0u);

    // The link went offline while it waited: its send error comes from inside a timer's
    // callback, and the notice only once that has returned. Sending again could only
    // fail, so nothing is asked: the window unlocks with the text kept.
    main.sessionRunning = false;
    main.link.onSendError(waiting);
    EXPECT_TRUE(boxes.shown.empty());
    pumpPending();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 670);
    EXPECT_EQ(boxes.shown[0].type & MB_YESNO, 0);
    EXPECT_EQ(boxes.shown[0].owner, window);
    EXPECT_TRUE(window->FindWindow(IDC_SEND_MSG)->IsEnabled());
    EXPECT_EQ(input(window)->getTextWithCodes(), "kept");

    // A send while offline is refused at once, and says why.
    click(window, IDC_SEND_MSG);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].textId, 670);
    pumpPending();
    EXPECT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(window->FindWindow(IDC_SEND_MSG)->IsEnabled());
    EXPECT_EQ(input(window)->getTextWithCodes(), "kept");
    EXPECT_EQ(main.link.udpSession->sendQueue().size(), 1u) << "only the first went out";
    main.link.udpSession.reset();
}

// What the user sees of a send refused while offline: the window stays up with the
// text, the notice over it, the desktop as it was.
TEST_F(ConversationWindowsTest, ASendWhileOfflineLeavesTheWindowShownUnderAWindowManager) {
    using namespace std::chrono_literals;
    OpenboxRun openbox;
    if (!openbox.running()) GTEST_SKIP() << "openbox is not installed";
    main.sessionRunning = false;
    auto *window = new CSendMsgDlg(bob, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return window->IsShownOnScreen(); }, 5s));
    pumpUntil([] { return false; }, 300ms);  // managed by the window manager
    int minimised = 0;
    window->Bind(wxEVT_ICONIZE, [&minimised](wxIconizeEvent &event) {
        minimised += event.IsIconized();
        event.Skip();
    });
    input(window)->setText("still here");
    click(window, IDC_SEND_MSG);
    pumpUntil([] { return false; }, 500ms);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 670);
    EXPECT_EQ(minimised, 0);
    EXPECT_FALSE(window->IsIconized());
    EXPECT_TRUE(window->IsShownOnScreen());
    EXPECT_EQ(input(window)->getTextWithCodes(), "still here");
    window->Update();
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    saveWindowShot(window, "send_offline_refused");

    // Gone offline while a send waited minimised: the window comes back with its text.
    main.sessionRunning = true;
    main.link.udpSession = std::make_unique<UdpSession>(&main.link, main.link.generator);
    main.link.udpSession->connect("127.0.0.1", 9);
    click(window, IDC_SEND_MSG);
    ASSERT_TRUE(pumpUntil([&] { return window->IsIconized(); }, 3s));
    main.sessionRunning = false;
    main.link.onSendError(window->seq);
    pumpUntil([&] { return boxes.shown.size() == 2u && !window->IsIconized(); }, 3s);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].textId, 670);
    EXPECT_FALSE(window->IsIconized());
    EXPECT_EQ(input(window)->getTextWithCodes(), "still here");
    EXPECT_TRUE(window->FindWindow(IDC_SEND_MSG)->IsEnabled());
    main.link.udpSession.reset();
}

}  // namespace
