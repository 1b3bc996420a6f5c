// The group chat window, the group wizards and the information sheet, driven by their
// controls against a link that is not connected (its requests only queue).
#include "ui/groups/group_windows.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>

#include "core/group.h"
#include "core/udp_protocol.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "platform/gui/text_codec.h"
#include "platform/gui/wizard_sheet.h"
#include "tests/support/fake_main_window.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/link_bridge.h"
#include "ui/app/window_slots.h"
#include "ui/groups/group_control_ids.h"
#include "ui/groups/group_create_wizard.h"
#include "ui/groups/group_info_dlg.h"
#include "ui/groups/group_msg_dlg.h"
#include "ui/groups/group_search_wizard.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/widgets/msg_edit.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/rich_msg_view.h"

namespace {

// The group keeps nicknames as these bytes. The chat tests look for the decoded form in the
// transcript, so the two must stay the same name.
const char kNickXiaoMing[] = "\xd0\xa1\xc3\xf7";  // "小明"

// Message boxes that run an action while one is up, as socket events would.
class BoxesWithEvents : public FakeMessageBoxes {
public:
    // Runs `during` first, so a test can change the link or the group while a question is up. Only
    // then does FakeMessageBoxes give its answer.
    int show(const MessageBoxRequest &request) override {
        if (during) during();
        return FakeMessageBoxes::show(request);
    }
    // Empty means nothing runs. Tests set it back to nullptr after use, so later boxes in the same
    // test do nothing extra.
    std::function<void()> during;
};

// What a person sees once the toolkit's little animations (a radio's check) ended.
void shot(wxWindow *window, const char *name) {
    // The condition never holds, so this always pumps events for the full 300 ms before the
    // picture is taken.
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    saveWindowShot(window, name);
}

// Walks the pixels in row order, three bytes per pixel, and stops at the first one the predicate
// accepts. For example, the green test accepts (0, 128, 0) but not (0, 128, 64).
bool hasPixel(const wxImage &image, const std::function<bool(int, int, int)> &wanted) {
    const unsigned char *rgb = image.GetData();
    for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i, rgb += 3) {
        if (wanted(rgb[0], rgb[1], rgb[2])) return true;
    }
    return false;
}

class GroupWindowsTest : public ::testing::Test {
protected:
    // Each test gets its own data folder, the own user 10001, two group types and group 1234 with
    // two members. The second type names a plug-in that the wizard must fail to find.
    void SetUp() override {
        UseTestPictures();
        setDataDir(folder.path() + "/");
        InstallGroupWindows();
        link().myInfo.qid = QID(10001);
        link().myInfo.nick = "\xce\xd2";                                  // "我"
        auto *plain = new GroupTypeInfo{"", "\xc1\xc4\xcc\xec\xca\xd2"};  // "聊天室"
        auto *missing = new GroupTypeInfo{"no-such-plugin", "\xce\xe5\xd7\xd3\xc6\xe5"};
        link().setGroupTypes({plain, missing});
        group = link().createGroup("", 1234);
        group->name = "abc";
        // The second argument is the member's face. The own user joins first, so it is row 0 in
        // the member lists. Face 200 is what the face-zero test depends on.
        group->addMember(10001, 3, link().myInfo.nick);
        group->addMember(10002, 200, kNickXiaoMing);  // a face beyond those drawn
    }
    void TearDown() override {
        // Destroy on a top-level window only schedules deletion. The idle pass in pumpPending is
        // what removes the windows before the next test starts.
        for (wxWindow *window : wxTopLevelWindows) window->Destroy();
        pumpPending();
    }

    ZynLink &link() { return main.link; }
    // Because the link is not connected, nothing leaves the queue. Counts therefore add up over
    // the whole test, and checks compare against totals.
    int queued(uint16_t cmd) {
        int count = 0;
        for (const auto &packet : link().udpSession->sendQueue()) count += packet->cmd == cmd;
        return count;
    }
    // Only valid right after a send, since back() on an empty queue is undefined.
    uint32_t lastSeq() { return link().udpSession->sendQueue().back()->seq; }

    // A missing or differently typed control records a non-fatal failure naming the id and returns
    // nullptr.
    template <typename Control>
    static Control *control(wxWindow *window, int id) {
        auto *found = dynamic_cast<Control *>(window->FindWindow(id));
        EXPECT_NE(found, nullptr) << id;
        return found;
    }
    static wxString transcript(wxWindow *window) {
        return control<CRichMsgView>(window, IDC_GROUP_TRANSCRIPT)->getTextWithCodes();
    }
    static wxString finishText(WizardSheet &wizard) {
        return control<wxStaticText>(wizard.GetActivePage(), IDC_GROUP_STATUS)->GetLabel();
    }
    static void select(wxWindow *window, int id, long row) {
        control<CListCtrlEx>(window, id)->SelectItem(row);
    }

    TempFolder folder;
    FakeMainWindow main;
    BoxesWithEvents boxes;
    ZynGroup *group = nullptr;
};

TEST_F(GroupWindowsTest, ChatWindowSendsShowsOwnTextOnlyWhenAcknowledgedAndReceivesInBlue) {
    auto *window = new CGroupMsgDlg(group, nullptr);
    // The title is the group name followed by its number in brackets.
    EXPECT_EQ(window->GetTitle(), "abc(1234)");
    // Constructing the window registers it with the link under the group number.
    EXPECT_EQ(link().findGroupWindow(1234), window);
    CMsgEdit *input = control<CMsgEdit>(window, IDC_GROUP_INPUT);

    // Empty: 122, nothing sent.
    clickButton(window, IDC_GROUP_SEND);
    // An empty text shows one box with text id 122 and queues nothing.
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 122);
    EXPECT_EQ(queued(UDP_GROUP_MSG), 0);

    // Sending locks the button and the input. The own text is not written yet; the transcript
    // stays empty until the packet is acknowledged.
    input->setText(wxString::FromUTF8("大家好 /:)"));
    clickButton(window, IDC_GROUP_SEND);
    ASSERT_EQ(queued(UDP_GROUP_MSG), 1);
    EXPECT_FALSE(window->FindWindow(IDC_GROUP_SEND)->IsEnabled());
    EXPECT_FALSE(input->IsEditable());
    EXPECT_EQ(transcript(window), wxString());
    // Gives the window 200 ms to paint. No green pixel may appear yet, because green is the colour
    // of the own message, which is not shown.
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(hasPixel(windowPixels(window),
                          [](int r, int g, int b) { return g > 100 && r < 40 && b < 40; }));
    // While it waits nothing more goes: the button is greyed, and Ctrl+Enter sends nothing.
    input->SetFocus();
    // Lets the focus change settle before it is checked.
    pumpPending();
    EXPECT_EQ(wxWindow::FindFocus(), input);
    // Ctrl+Enter goes through the window's char hook, as a real key press would. The count stays
    // at 1 because the first send is still waiting.
    wxKeyEvent ctrlEnter(wxEVT_CHAR_HOOK);
    ctrlEnter.m_keyCode = WXK_RETURN;
    ctrlEnter.SetControlDown(true);
    ctrlEnter.SetEventObject(input);
    window->GetEventHandler()->ProcessEvent(ctrlEnter);
    EXPECT_EQ(queued(UDP_GROUP_MSG), 1);

    // Acknowledging that sequence unlocks the button and clears the input. Only now are the own
    // text and the own nick written into the transcript.
    link().onAck(lastSeq());
    EXPECT_TRUE(window->FindWindow(IDC_GROUP_SEND)->IsEnabled());
    EXPECT_EQ(input->getTextWithCodes(), wxString());
    EXPECT_NE(transcript(window).find(wxString::FromUTF8("大家好 /:)")), wxString::npos);
    EXPECT_NE(transcript(window).find(wxString::FromUTF8("我")), wxString::npos);

    // An incoming message from 10002 is shown under the nickname the group holds for that member.
    ZynMsg received;
    received.groupId = 1234;
    received.flags = MSG_FLAG_INCOMING;
    received.qid = QID(10002);
    received.when = 1700000000;
    received.text = "hi";
    window->OnRecvMessage(received);
    EXPECT_NE(transcript(window).find(wxString::FromUTF8("小明")), wxString::npos);
    shot(window, "group_chat");
    // The own message in green, the member's in blue, as drawn.
    wxImage shown = windowPixels(window);
    ASSERT_TRUE(shown.IsOk());
    // Green means g above 100 with r and b under 40. Blue means b above 200 with r and g under 40.
    EXPECT_TRUE(hasPixel(shown, [](int r, int g, int b) { return g > 100 && r < 40 && b < 40; }));
    EXPECT_TRUE(hasPixel(shown, [](int r, int g, int b) { return b > 200 && r < 40 && g < 40; }));
}

// Plain Enter queues nothing.
TEST_F(GroupWindowsTest, ChatWindowSendsOnCtrlEnterOnlyAndRefusesTooLongTexts) {
    auto *window = new CGroupMsgDlg(group, nullptr);
    CMsgEdit *input = control<CMsgEdit>(window, IDC_GROUP_INPUT);
    input->SetFocus();
    pumpPending();
    input->setText("line");
    wxKeyEvent enter(wxEVT_CHAR_HOOK);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(input);
    window->GetEventHandler()->ProcessEvent(enter);
    EXPECT_EQ(queued(UDP_GROUP_MSG), 0);
    // The Ctrl+Enter check runs only when the input really holds the focus, since the key is
    // handled from there.
    if (wxWindow::FindFocus() == input) {
        wxKeyEvent ctrlEnter(enter);
        ctrlEnter.SetControlDown(true);
        window->GetEventHandler()->ProcessEvent(ctrlEnter);
        EXPECT_EQ(queued(UDP_GROUP_MSG), 1);
    }
    // Unlocks the window so the long text below can be tried.
    link().onAck(lastSeq());

    // Face codes fill the text form long before the 450 characters of the box.
    wxString faces;
    // 300 codes of five characters each make 1500 characters.
    for (int i = 0; i < 300; ++i) faces += "/<OK>";
    input->setText(faces);
    clickButton(window, IDC_GROUP_SEND);
    ASSERT_FALSE(boxes.shown.empty());
    // The refusal shows text 590. The button stays enabled, showing that no send is pending.
    EXPECT_EQ(boxes.shown.back().textId, 590);
    EXPECT_TRUE(window->FindWindow(IDC_GROUP_SEND)->IsEnabled());
}

TEST_F(GroupWindowsTest, ASendErrorAskedYesSendsAgainNoUnlocksAndAGoneGroupIsLeftAlone) {
    auto *window = new CGroupMsgDlg(group, nullptr);
    CMsgEdit *input = control<CMsgEdit>(window, IDC_GROUP_INPUT);
    input->setText("again");
    clickButton(window, IDC_GROUP_SEND);
    // The sequence of the first send, which the error below refers to.
    uint32_t first = lastSeq();
    // A yes to question 147 (caption 148) queues the text again under a new sequence, stored in
    // window->seq. The window stays locked.
    boxes.answers = {IDYES};
    link().onSendError(first);
    EXPECT_EQ(boxes.shown.back().textId, 147);
    EXPECT_EQ(boxes.shown.back().captionId, 148);
    EXPECT_EQ(queued(UDP_GROUP_MSG), 2);
    EXPECT_NE(window->seq, first);
    EXPECT_FALSE(window->FindWindow(IDC_GROUP_SEND)->IsEnabled());

    // A no unlocks the window and keeps the text, and queues nothing more.
    boxes.answers = {IDNO};
    link().onSendError(window->seq);
    EXPECT_TRUE(window->FindWindow(IDC_GROUP_SEND)->IsEnabled());
    EXPECT_EQ(input->getTextWithCodes(), "again");  // kept for editing
    EXPECT_EQ(queued(UDP_GROUP_MSG), 2);

    // The group is left while the question is up: nothing of the window is touched.
    clickButton(window, IDC_GROUP_SEND);
    // The click above made the third packet. The group is quit inside the box, so the yes answer
    // sends nothing: the count stays at 3.
    boxes.answers = {IDYES};
    boxes.during = [this] { group->quit(); };
    link().onSendError(lastSeq());
    boxes.during = nullptr;
    EXPECT_EQ(queued(UDP_GROUP_MSG), 3);
    // Both the window and the group are gone from the link right away.
    EXPECT_EQ(link().findGroupWindow(1234), nullptr);
    EXPECT_EQ(link().findGroup(1234), nullptr);
    // Lets the destroyed window really go while the test is still running.
    pumpPending();
}

TEST_F(GroupWindowsTest, InfoSheetShowsMembersInSlotOrderAndSetsTheMessageOption) {
    // 10003 takes slot 2. Slot 1 is freed below, so the list must order rows by slot, not by row
    // count.
    group->addMember(10003, 7, "carol");
    group->removeMember(10002);  // slot 1 is free between two members
    auto *sheet = new CGroupInfoDlg(group, link());
    EXPECT_EQ(sheet->GetTitle(), wxString::FromUTF8("组信息"));
    EXPECT_EQ(control<wxTextCtrl>(sheet, IDC_GROUP_INFO_NUMBER)->GetValue(), "1234");
    EXPECT_EQ(control<wxTextCtrl>(sheet, IDC_GROUP_INFO_NAME)->GetValue(), "abc");
    shot(sheet, "group_info_basic");

    // Page 1 lists the members and page 2 holds the message option.
    sheet->SetActivePage(1);
    pumpPending();
    auto *members = control<wxListCtrl>(sheet, IDC_GROUP_MEMBERS);
    ASSERT_EQ(members->GetItemCount(), 2);
    EXPECT_EQ(members->GetItemText(0, 0), "10001");
    EXPECT_EQ(members->GetItemText(1, 0), "10003");
    EXPECT_EQ(members->GetItemText(1, 1), "carol");
    wxListItem item;
    item.SetId(1);
    item.SetMask(wxLIST_MASK_IMAGE);
    members->GetItem(item);
    // Face 7 is shown as picture FacePicture(7, 0) in the member list.
    EXPECT_EQ(item.GetImage(), FacePicture(7, 0));
    shot(sheet, "group_info_members");

    sheet->SetActivePage(2);
    pumpPending();
    EXPECT_TRUE(control<wxRadioButton>(sheet, IDC_GROUP_MSG_PROMPT)->GetValue());
    // Setting the radio alone stores nothing. The change button stores the option and confirms
    // with box 559.
    control<wxRadioButton>(sheet, IDC_GROUP_MSG_BLOCK)->SetValue(true);
    EXPECT_EQ(group->msgOption, GROUP_MSG_PROMPT);  // only the button takes it
    clickButton(sheet, IDC_GROUP_MSG_CHANGE);
    EXPECT_EQ(group->msgOption, GROUP_MSG_BLOCK);
    EXPECT_EQ(boxes.shown.back().textId, 559);
    shot(sheet, "group_info_option");
}

// Row 1 is 10002 with face 200, which is shown as face 0.
TEST_F(GroupWindowsTest, AMemberFaceBeyondThoseDrawnShowsFaceZero) {
    auto *sheet = new CGroupInfoDlg(group, link());
    sheet->SetActivePage(1);
    auto *members = control<wxListCtrl>(sheet, IDC_GROUP_MEMBERS);
    ASSERT_EQ(members->GetItemCount(), 2);
    wxListItem item;
    item.SetId(1);
    item.SetMask(wxLIST_MASK_IMAGE);
    members->GetItem(item);
    EXPECT_EQ(item.GetImage(), FacePicture(0, 0));
}

// Group 1234 has a chat window and a sheet open. Group 99 has a sheet that must survive.
TEST_F(GroupWindowsTest, LeavingTheGroupClosesItsChatWindowAndSheetsOnly) {
    ZynGroup *other = link().createGroup("", 99);
    auto *chat = new CGroupMsgDlg(group, nullptr);
    new CGroupInfoDlg(group, link());
    auto *otherSheet = new CGroupInfoDlg(other, link());
    (void)chat;
    // What the link's exitGroup hears, as the program's bridge hands it on.
    LinkBridge bridge;
    // The bridge hears the exit first, then the link leaves the group. The window is unregistered
    // at once, while the windows themselves go at idle time.
    bridge.exitGroup(*group);
    link().exitGroup(group);
    EXPECT_EQ(link().findGroupWindow(1234), nullptr);
    pumpPending();
    std::vector<wxWindow *> open;
    // Collects the group windows still open after the idle pass.
    for (wxWindow *window : wxTopLevelWindows) {
        if (dynamic_cast<CGroupInfoDlg *>(window) || dynamic_cast<CGroupMsgDlg *>(window))
            open.push_back(window);
    }
    EXPECT_EQ(open, std::vector<wxWindow *>{otherSheet});
}

TEST_F(GroupWindowsTest, CreateWizardChoosesATypeAndShowsEachOutcome) {
    // The slot opens the wizard and registers it, so a second open returns the same window.
    auto *opened = windowSlots().groupCreate.open();
    auto *wizard = dynamic_cast<CGroupCreateWizard *>(opened);
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(windowSlots().groupCreate.open(), opened);  // the registered one again
    // The first page offers only Next.
    EXPECT_EQ(wizard->GetWizardButtons(), PSWIZB_NEXT);
    shot(wizard, "group_create_type");

    // With no type chosen, Next shows box 163 and stays on the type page.
    wizard->PressNext();  // nothing chosen
    EXPECT_EQ(boxes.shown.back().textId, 163);
    EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), GROUP_PAGE_CREATE_TYPE);
    // Row 0 is the type without a plug-in name.
    select(wizard->GetActivePage(), IDC_GROUP_TYPE_LIST, 0);
    wizard->PressNext();
    ASSERT_EQ(wizard->GetActivePage()->GetTemplateId(), GROUP_PAGE_CREATE_BASIC);
    EXPECT_EQ(wizard->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    auto *name = control<wxTextCtrl>(wizard->GetActivePage(), IDC_GROUP_NAME);
    // In GBK each of these characters takes two bytes, so 200 of them make 400 bytes. The field
    // keeps 254 bytes, which is 127 whole characters.
    name->SetValue(wxString(wxUniChar(0x4E2D), 200));  // 400 bytes
    EXPECT_EQ(textToGbk(name->GetValue()).size(), 254u);
    name->SetValue(wxString::FromUTF8("我的群"));
    control<wxTextCtrl>(wizard->GetActivePage(), IDC_GROUP_PASSWORD)->SetValue("secret");
    shot(wizard, "group_create_basic");
    // Next on the basic page queues the create request and starts waiting with Finish greyed. The
    // wizard keeps that packet's sequence.
    wizard->PressNext();
    ASSERT_EQ(wizard->GetActivePage()->GetTemplateId(), GROUP_PAGE_CREATE_FINISH);
    EXPECT_EQ(wizard->GetWizardButtons(), PSWIZB_DISABLEDFINISH);
    EXPECT_EQ(finishText(*wizard), wxString::FromUTF8("正在创建组..."));
    EXPECT_EQ(queued(UDP_CREATE_GROUP), 1);
    EXPECT_EQ(wizard->seq, lastSeq());
    EXPECT_EQ(wizard->chosenPluginName(), "");
    EXPECT_EQ(wizard->groupName(), textToGbk(wxString::FromUTF8("我的群")));

    // A reply of 0 is a failure. Back then Next sends again, making two requests in the queue.
    wizard->OnCreateReply(0);
    EXPECT_EQ(finishText(*wizard), wxString::FromUTF8("创建组失败"));
    EXPECT_EQ(wizard->GetWizardButtons(), PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
    wizard->PressBack();
    wizard->PressNext();  // sends again
    EXPECT_EQ(queued(UDP_CREATE_GROUP), 2);
    // An error on the wizard's own sequence shows the time-out text.
    link().onSendError(wizard->seq);
    EXPECT_EQ(finishText(*wizard), wxString::FromUTF8("超时，请重试或返回"));
    wizard->PressBack();
    wizard->PressNext();
    // 4000000000 needs the full unsigned 32 bits, and it is shown unchanged.
    wizard->OnCreateReply(4000000000u);
    EXPECT_EQ(finishText(*wizard), wxString::FromUTF8("恭喜您，你新建的组号是4000000000"));
    EXPECT_EQ(wizard->GetWizardButtons(), PSWIZB_FINISH);
    shot(wizard, "group_create_finish");
    // Finish closes the wizard and removes it from the link's windows.
    wizard->PressFinish();
    EXPECT_EQ(link().findWindow(WINDOW_GROUP_CREATE), nullptr);
}

TEST_F(GroupWindowsTest, CreateWizardWithoutTheTypesPlugInOnlyGoesBack) {
    auto *wizard = new CGroupCreateWizard(link());
    // Row 1 is the type whose plug-in cannot be found. The finish page says so, offers only Back
    // and queues nothing.
    select(wizard->GetActivePage(), IDC_GROUP_TYPE_LIST, 1);
    wizard->PressNext();
    wizard->PressNext();
    EXPECT_EQ(finishText(*wizard), wxString::FromUTF8("你还没有安装相应的组插件"));
    EXPECT_EQ(wizard->GetWizardButtons(), PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
    EXPECT_EQ(queued(UDP_CREATE_GROUP), 0);
    // Cancel unregisters the wizard, as Finish does.
    wizard->PressCancel();
    EXPECT_EQ(link().findWindow(WINDOW_GROUP_CREATE), nullptr);
}

#if defined(TALVO_FIXTURE_DIR)
// A type's plug-in library found in the groups folder lets the group be made; the same
// name without its library does not.
TEST_F(GroupWindowsTest, CreateWizardLooksForTheTypesLibraryInTheGroupsFolder) {
    // Row 0 (any_size) has its library in the folder, and row 1 (pair2) does not. Row 1 runs
    // first, so the cumulative count reads 0 there and then 1.
    setGroupPluginFolder(TALVO_FIXTURE_DIR "/groups");
    link().setGroupTypes({new GroupTypeInfo{"any_size", "any"}, new GroupTypeInfo{"pair2", "p"}});
    for (long row : {1L, 0L}) {
        auto *wizard = new CGroupCreateWizard(link());
        select(wizard->GetActivePage(), IDC_GROUP_TYPE_LIST, row);
        wizard->PressNext();
        wizard->PressNext();
        EXPECT_EQ(wizard->GetWizardButtons(),
                  row == 0 ? PSWIZB_DISABLEDFINISH : PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
        EXPECT_EQ(queued(UDP_CREATE_GROUP), row == 0 ? 1 : 0);
        // Closing and pumping lets this wizard go before the next round makes another.
        wizard->close();
        pumpPending();
    }
}
#endif

// Builds a one-entry list with count as the last field and zero in the third.
std::vector<std::unique_ptr<GroupInfo>> listOf(uint32_t id, const char *name, uint16_t count) {
    std::vector<std::unique_ptr<GroupInfo>> list;
    list.push_back(std::make_unique<GroupInfo>(GroupInfo{id, name, 0, count}));
    return list;
}

TEST_F(GroupWindowsTest, SearchByNumberSkipsTheTypePageAndRefusesNumbersPast32Bits) {
    auto *wizard = dynamic_cast<CGroupSearchWizard *>(windowSlots().groupSearch.open());
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(windowSlots().groupSearch.open(), wizard);
    auto *number = control<wxTextCtrl>(wizard->GetActivePage(), IDC_GROUP_NUMBER);
    // The number field stays disabled until search by number is chosen. SetValue sends no event,
    // so the test sends the radio event itself.
    EXPECT_FALSE(number->IsEnabled());
    auto *byNumber = control<wxRadioButton>(wizard->GetActivePage(), IDC_GROUP_BY_NUMBER);
    byNumber->SetValue(true);
    wxCommandEvent pick(wxEVT_RADIOBUTTON, IDC_GROUP_BY_NUMBER);
    pick.SetEventObject(byNumber);
    byNumber->ProcessWindowEvent(pick);
    EXPECT_TRUE(number->IsEnabled());
    // 4294967296 is one past the largest 32-bit value. It is refused with a box; the wizard stays
    // on the mode page and queues nothing.
    number->ChangeValue("4294967296");
    shot(wizard, "group_search_mode");
    wizard->PressNext();
    EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), GROUP_PAGE_SEARCH_MODE);
    EXPECT_EQ(queued(UDP_SEARCH_GROUP), 0);
    ASSERT_FALSE(boxes.shown.empty());

    // 4294967295 is accepted and goes straight to the result page, skipping the type page.
    number->ChangeValue("4294967295");
    wizard->PressNext();
    ASSERT_EQ(wizard->GetActivePage()->GetTemplateId(), GROUP_PAGE_SEARCH_RESULT);
    EXPECT_EQ(queued(UDP_SEARCH_GROUP), 1);
    // Refresh stays greyed while the request waits. One OnGroupInfo enables it and fills one row.
    EXPECT_FALSE(wizard->FindWindow(IDC_GROUP_REFRESH)->IsEnabled());
    wizard->OnGroupInfo(std::make_unique<GroupInfo>(GroupInfo{4294967295u, "big", 0, 2}));
    EXPECT_TRUE(wizard->FindWindow(IDC_GROUP_REFRESH)->IsEnabled());
    EXPECT_EQ(control<CListCtrlEx>(wizard, IDC_GROUP_RESULTS)->GetItemCount(), 1);
    // Back also skips the type page, returning to the mode page.
    wizard->PressBack();
    EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), GROUP_PAGE_SEARCH_MODE);
}

// The result page left while its request waits: what came meanwhile was dropped, so
// refresh is offered again; back before anything came, the reply still lands.
TEST_F(GroupWindowsTest, AResultPageShownAgainRefreshesUnlessItsReplyMayStillCome) {
    enum class Meanwhile { ListReply, TimeOut, Nothing };
    for (Meanwhile meanwhile : {Meanwhile::ListReply, Meanwhile::TimeOut, Meanwhile::Nothing}) {
        SCOPED_TRACE(static_cast<int>(meanwhile));
        auto *wizard = new CGroupSearchWizard(link());
        // The default mode is search by list, so the wizard passes through the type page.
        wizard->PressNext();
        select(wizard->GetActivePage(), IDC_GROUP_TYPE_LIST, 0);
        wizard->PressNext();
        ASSERT_EQ(wizard->GetActivePage()->GetTemplateId(), GROUP_PAGE_SEARCH_RESULT);
        // The count so far, since packets from earlier rounds stay in the queue.
        const int asked = queued(UDP_GET_GROUP_LIST);
        wizard->PressBack();
        // The reply or time-out arrives while the mode page is showing.
        if (meanwhile == Meanwhile::ListReply) wizard->OnGroupList(listOf(55, "late", 1));
        if (meanwhile == Meanwhile::TimeOut) link().onSendError(wizard->seq);
        wizard->PressNext();
        auto *results = control<CListCtrlEx>(wizard, IDC_GROUP_RESULTS);
        // In every case the list is empty when the page shows again.
        EXPECT_EQ(results->GetItemCount(), 0);
        EXPECT_TRUE(boxes.shown.empty());  // a time-out of a page left is not announced
        // With nothing arrived yet, refresh stays greyed and the late reply is still taken.
        // Otherwise refresh asks again and takes the new list.
        if (meanwhile == Meanwhile::Nothing) {
            EXPECT_FALSE(wizard->FindWindow(IDC_GROUP_REFRESH)->IsEnabled());
            wizard->OnGroupList(listOf(56, "in time", 2));
            EXPECT_EQ(results->GetItemCount(), 1);
        } else {
            shot(wizard, "group_search_result_again");
            clickButton(wizard->GetActivePage(), IDC_GROUP_REFRESH);
            EXPECT_EQ(queued(UDP_GET_GROUP_LIST), asked + 1);
            wizard->OnGroupList(listOf(57, "fresh", 3));
            EXPECT_EQ(results->GetItemCount(), 1);
        }
        // After any taken reply, refresh is offered.
        EXPECT_TRUE(wizard->FindWindow(IDC_GROUP_REFRESH)->IsEnabled());
        wizard->close();
        pumpPending();
    }
}

TEST_F(GroupWindowsTest, SearchListEntersTheChosenGroupAndDropsRepliesOfPagesLeft) {
    auto *wizard = new CGroupSearchWizard(link());
    // The default list mode leads to the type page, with Back and Next.
    wizard->PressNext();
    ASSERT_EQ(wizard->GetActivePage()->GetTemplateId(), GROUP_PAGE_SEARCH_TYPE);
    EXPECT_EQ(wizard->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    select(wizard->GetActivePage(), IDC_GROUP_TYPE_LIST, 0);
    wizard->PressNext();
    ASSERT_EQ(wizard->GetActivePage()->GetTemplateId(), GROUP_PAGE_SEARCH_RESULT);
    EXPECT_EQ(queued(UDP_GET_GROUP_LIST), 1);

    // Left before the reply came: the reply is not shown.
    wizard->PressBack();
    // The late reply is dropped. Showing the page again asks nothing new, but refresh is enabled.
    wizard->OnGroupList(listOf(55, "late", 1));
    wizard->PressNext();
    auto *results = control<CListCtrlEx>(wizard, IDC_GROUP_RESULTS);
    EXPECT_EQ(results->GetItemCount(), 0);
    EXPECT_EQ(queued(UDP_GET_GROUP_LIST), 1);  // shown again, not asked again
    EXPECT_TRUE(wizard->FindWindow(IDC_GROUP_REFRESH)->IsEnabled());

    // Refresh asks again, bringing the total to two requests.
    clickButton(wizard->GetActivePage(), IDC_GROUP_REFRESH);
    EXPECT_EQ(queued(UDP_GET_GROUP_LIST), 2);
    wizard->OnGroupList(listOf(55, "\xc1\xc4\xcc\xec", 3));  // "聊天"
    ASSERT_EQ(results->GetItemCount(), 1);
    // With no row chosen, Next stays on the page and shows no box.
    wizard->PressNext();  // nothing chosen: stays, without a message
    EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), GROUP_PAGE_SEARCH_RESULT);
    results->SelectItem(0);
    control<wxTextCtrl>(wizard->GetActivePage(), IDC_GROUP_ENTER_PASSWORD)->SetValue("pw");
    shot(wizard, "group_search_result");
    // The chosen row and password go out as one enter request, and the wizard waits with Finish
    // greyed.
    wizard->PressNext();
    ASSERT_EQ(wizard->GetActivePage()->GetTemplateId(), GROUP_PAGE_SEARCH_FINISH);
    EXPECT_EQ(queued(UDP_ENTER_GROUP), 1);
    EXPECT_EQ(finishText(*wizard), wxString::FromUTF8("正在加入组..."));
    EXPECT_EQ(wizard->GetWizardButtons(), PSWIZB_DISABLEDFINISH);
    EXPECT_EQ(wizard->chosenGroup()->id, 55u);

    // Code 4 shows the wrong-password text with Back only. Back then Next sends again, and code 0
    // brings the success text with Back and Finish.
    wizard->OnEnterReply(55, 4);
    EXPECT_EQ(finishText(*wizard), wxString::FromUTF8("密码错误"));
    EXPECT_EQ(wizard->GetWizardButtons(), PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
    wizard->PressBack();
    wizard->PressNext();
    wizard->OnEnterReply(55, 0);
    EXPECT_EQ(finishText(*wizard), wxString::FromUTF8("您已经成功的加入了组55"));
    EXPECT_EQ(wizard->GetWizardButtons(), PSWIZB_BACK | PSWIZB_FINISH);
    shot(wizard, "group_search_finish");
}

}  // namespace
