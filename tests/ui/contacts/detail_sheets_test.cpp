// The details sheets as a user drives them: a stored contact's and a stranger's, the
// per-friend page, and the own profile with its password and its refusals.

#include <gtest/gtest.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <fstream>
#include <memory>

#include "core/link.h"
#include "core/udp_session.h"
#include "core/user_files.h"
#include "tests/support/fake_data_protection.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/fake_sound_player.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/contacts/contact_control_ids.h"
#include "ui/contacts/detail_custom_page.h"
#include "ui/contacts/modify_detail_dlg.h"
#include "ui/contacts/view_detail_dlg.h"
#include "ui/widgets/profile_fields_model.h"

namespace {

// Looks the control up on one page and casts it to the expected type. EXPECT rather than ASSERT,
// so a missing control is reported with its page and id, and the helper returns nullptr.
template <typename Control>
Control *control(PropertySheet &sheet, int page, int id) {
    auto *found = dynamic_cast<Control *>(sheet.GetPage(page)->FindWindow(id));
    EXPECT_NE(found, nullptr) << "page " << page << " control " << id;
    return found;
}

// ChangeValue sets the text without sending a text event. The argument is UTF-8 so the tests can
// type non-ASCII text.
void type(PropertySheet &sheet, int page, int id, const char *utf8) {
    control<wxTextCtrl>(sheet, page, id)->ChangeValue(wxString::FromUTF8(utf8));
}

// Sends a button event straight to the button's handler, so the click is handled before this
// returns.
void click(wxWindow *button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

class DetailSheetsTest : public ::testing::Test {
protected:
    // The own user is 10001, online, with password "secret", age 30 and verification required. The
    // plugin settings file lives in the temp folder so a test can write one.
    void SetUp() override {
        UseTestPictures();
        setDataDir(data.path() + "/");
        link.myInfo.qid = QID(10001);
        link.myInfo.nick = "\xCE\xD2";  // 我
        link.myInfo.passwd = "secret";
        link.myInfo.age = 30;
        link.myInfo.auth = AUTH_VERIFY;
        link.myInfo.status = STATUS_ONLINE;
        link.profile.fileName = data.path() + "/plugins.cfg";
    }
    // Runs deferred window destruction while the fixture's link and fakes still exist.
    void TearDown() override { pumpPending(); }

    // A friend with values a test can check: face 200, which the sheet shows as selection 0;
    // greeting on with a text; and a sound for event 0 only.
    ZynContact &storedFriend(uint32_t uin) {
        auto contact = std::make_unique<ZynContact>();
        contact->qid = QID(uin);
        contact->nick = "\xC5\xF3\xD3\xD1";  // 朋友
        contact->face = 200;                 // from the server: no such face
        contact->age = 21;
        contact->flags = CF_CHAT_MODE | CF_ENTER_SENDS | CF_GREET;
        contact->greeting = "hello";
        contact->sounds[0] = "/snd/on.wav";
        link.contacts.push_back(std::move(contact));
        return *link.contacts.back();
    }
    // Tests compare this before and after a submit to show that nothing new was queued for the
    // server.
    size_t queued() const { return link.udpSession->sendQueue().size(); }
    bool registered(int type) const { return link.findWindow(type) != nullptr; }

    TempFolder data;
    FakeDataProtection protection;
    FakeMessageBoxes boxes;
    FakeSoundPlayer sounds;
    FakeLinkUi ui;
    // Declared after ui, so ui is built first and destroyed last, outliving the link that holds
    // it.
    ZynLink link{ui};
};

TEST_F(DetailSheetsTest, StoredContactShowsFourReadOnlyTabsAndUpdatesOnAsk) {
    ZynContact &contact = storedFriend(10002);
    auto *sheet = new CViewDetailDlg(link, contact.qid, nullptr);
    pumpPending();
    // A stored contact gets four pages. The stranger in the next test gets three, without the
    // per-friend page.
    ASSERT_EQ(sheet->GetPageCount(), 4);
    EXPECT_EQ(sheet->GetTitle(), wxString::FromUTF8("查看用户信息"));
    EXPECT_EQ(control<wxTextCtrl>(*sheet, 0, IDC_PROFILE_UIN)->GetValue(), "10002");
    auto *nick = control<wxTextCtrl>(*sheet, 0, IDC_PROFILE_NICK);
    EXPECT_EQ(nick->GetValue(), wxString::FromUTF8("朋友"));
    EXPECT_FALSE(nick->IsEditable());
    EXPECT_EQ(control<wxBitmapComboBox>(*sheet, 0, IDC_PROFILE_FACE)->GetSelection(), 0);
    auto *update = control<wxButton>(*sheet, 0, IDC_DETAIL_MODIFY);
    EXPECT_EQ(update->GetLabel(), wxString::FromUTF8("更新"));
    saveWindowShot(sheet, "view_detail_contact");

    // Update asks the server again. The button stays disabled until onUserInfo delivers the
    // answer, which refreshes fields on the first and second pages.
    click(update);
    EXPECT_NE(sheet->seq, 0u);
    EXPECT_FALSE(update->IsEnabled());
    ContactInfo info;
    info.qid = contact.qid;
    info.nick = "new";
    info.email = "a@b.c";
    sheet->onUserInfo(info);
    EXPECT_TRUE(update->IsEnabled());
    EXPECT_EQ(nick->GetValue(), "new");
    EXPECT_EQ(control<wxTextCtrl>(*sheet, 1, IDC_PROFILE_EMAIL)->GetValue(), "a@b.c");
    sheet->SetActivePage(1);
    saveWindowShot(sheet, "view_detail_comm");
    sheet->SetActivePage(2);
    saveWindowShot(sheet, "view_detail_misc");

    // Close unregisters the sheet from the link at once.
    click(control<wxButton>(*sheet, 2, IDC_DETAIL_CLOSE));
    EXPECT_FALSE(registered(WINDOW_VIEW_DETAIL));
}

TEST_F(DetailSheetsTest, StrangerIsAskedOnceAndATimeOutSays157AndCloses) {
    // A number with a domain is not among the contacts, so the sheet asks the server on opening
    // and hides both Update and Close.
    auto *sheet = new CViewDetailDlg(link, QID(10009, "other.example"), nullptr);
    pumpPending();
    EXPECT_EQ(sheet->GetPageCount(), 3);
    EXPECT_NE(sheet->seq, 0u);
    EXPECT_FALSE(control<wxButton>(*sheet, 0, IDC_DETAIL_MODIFY)->IsShown());
    EXPECT_FALSE(control<wxButton>(*sheet, 0, IDC_DETAIL_CLOSE)->IsShown());
    EXPECT_EQ(control<wxTextCtrl>(*sheet, 0, IDC_PROFILE_UIN)->GetValue(), "10009@other.example");
    saveWindowShot(sheet, "view_detail_stranger");

    // wxWindowRef becomes null when the window is destroyed, which proves the sheet closed itself
    // after the time-out.
    wxWindowRef alive(sheet);
    // A time-out on the sheet's own request shows box 157 with caption 148, unregisters the sheet
    // and lets the next pump destroy it.
    link.onSendError(sheet->seq);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 157);
    EXPECT_EQ(boxes.shown[0].captionId, 148);
    EXPECT_FALSE(registered(WINDOW_VIEW_DETAIL));
    pumpPending();
    EXPECT_FALSE(alive);
}

TEST_F(DetailSheetsTest, FriendPageSavesItsSettingsAndKeepsChatBits) {
    ZynContact &contact = storedFriend(10003);
    auto *sheet = new CViewDetailDlg(link, contact.qid, nullptr);
    sheet->SetActivePage(3);
    pumpPending();
    auto *items = control<wxCheckListBox>(*sheet, 3, IDC_CUSTOM_ITEMS);
    auto *greeting = control<wxTextCtrl>(*sheet, 3, IDC_CUSTOM_GREETING);
    auto *file = control<wxTextCtrl>(*sheet, 3, IDC_CUSTOM_SOUND_FILE);
    // Item 2 is checked because the friend has CF_GREET, so the greeting field is enabled.
    EXPECT_TRUE(items->IsChecked(2));
    EXPECT_TRUE(greeting->IsEnabled());
    EXPECT_FALSE(file->IsEnabled());  // own sounds off
    saveWindowShot(sheet, "view_detail_friend_page");

    // Check does not send an event, so the test sends the checklist event itself to make the page
    // disable the greeting.
    items->Check(2, false);
    wxCommandEvent toggled(wxEVT_CHECKLISTBOX, IDC_CUSTOM_ITEMS);
    toggled.SetInt(2);
    items->GetEventHandler()->ProcessEvent(toggled);
    EXPECT_FALSE(greeting->IsEnabled());
    // Item 4 is checked without an event; the save below still picks it up as CF_REFUSE_MSG.
    items->Check(4, true);
    auto *own = control<wxCheckBox>(*sheet, 3, IDC_CUSTOM_OWN_SOUNDS);
    own->SetValue(true);
    wxCommandEvent ownEvent(wxEVT_CHECKBOX, IDC_CUSTOM_OWN_SOUNDS);
    own->GetEventHandler()->ProcessEvent(ownEvent);
    EXPECT_TRUE(file->IsEnabled());
    EXPECT_EQ(file->GetValue(), "/snd/on.wav");
    file->ChangeValue("/snd/online.wav");
    auto *event = control<wxChoice>(*sheet, 3, IDC_CUSTOM_SOUND_EVENT);
    // Switching from event 0 to event 1 keeps the typed file for event 0 and shows event 1's empty
    // one, which the saved sounds confirm.
    event->SetSelection(1);
    wxCommandEvent changed(wxEVT_CHOICE, IDC_CUSTOM_SOUND_EVENT);
    event->GetEventHandler()->ProcessEvent(changed);
    EXPECT_EQ(file->GetValue(), "");
    file->ChangeValue("/snd/msg.wav");
    click(control<wxButton>(*sheet, 3, IDC_CUSTOM_PLAY));
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"/snd/msg.wav"}));  // started, not awaited
    click(control<wxButton>(*sheet, 3, IDC_CUSTOM_SAVE));

    // The save clears CF_GREET, adds CF_REFUSE_MSG and CF_OWN_SOUNDS, and keeps the chat bits. The
    // greeting text is kept even with greeting off.
    EXPECT_EQ(contact.flags, CF_CHAT_MODE | CF_ENTER_SENDS | CF_REFUSE_MSG | CF_OWN_SOUNDS);
    EXPECT_EQ(contact.sounds[0], "/snd/online.wav");
    EXPECT_EQ(contact.sounds[1], "/snd/msg.wav");
    EXPECT_EQ(contact.greeting, "hello");
    std::vector<std::unique_ptr<ZynContact>> stored;
    // Reading the contacts file back shows the save was written to disk, not only into the
    // contact.
    ASSERT_TRUE(loadContacts(stored));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->flags, contact.flags);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(registered(WINDOW_VIEW_DETAIL));  // the sheet stays open
    sheet->close();
}

// Tab walks every page of both sheets in reading order.
TEST_F(DetailSheetsTest, TabWalksEveryPageInReadingOrder) {
    ZynContact &contact = storedFriend(10002);
    auto *view = new CViewDetailDlg(link, contact.qid, nullptr);
    auto *own = new CModifyDetailDlg(link);
    pumpPending();
    // Checks every page of both the contact's sheet and the own sheet, labelling each failure with
    // the sheet title and page index.
    for (PropertySheet *sheet : std::initializer_list<PropertySheet *>{view, own}) {
        for (int page = 0; page < sheet->GetPageCount(); ++page) {
            ASSERT_TRUE(sheet->SetActivePage(page));
            expectTabFollowsReadingOrder(
                sheet->GetPage(page),
                std::string(sheet->GetTitle().utf8_str()) + " page " + std::to_string(page));
        }
    }
    view->close();
    own->close();
}

// Each fault is refused with its message before anything goes to the server.
TEST_F(DetailSheetsTest, OwnSheetRefusesFaultyInputAndSendsNothing) {
    // Each row holds exactly one fault: an age that is too large, negative or not a number; a
    // wrong old password; an empty new password; or a confirmation that differs.
    struct Case {
        const char *age;
        bool change;
        const char *oldPassword, *newPassword, *confirm;
        int textId;  // -1: the age's own message
    } cases[] = {
        {"300", false, "", "", "", -1},
        {"-1", false, "", "", "", -1},
        {"x", false, "", "", "", -1},
        {"30", true, "wrong", "new", "new", 117},
        {"30", true, "secret", "", "", kEmptyPasswordText},
        {"30", true, "secret", "new", "other", 108},
    };
    auto *sheet = new CModifyDetailDlg(link);
    pumpPending();
    EXPECT_EQ(sheet->GetTitle(), wxString::FromUTF8("修改用户资料"));
    EXPECT_EQ(control<wxTextCtrl>(*sheet, 0, IDC_PROFILE_AGE)->GetValue(), "30");
    EXPECT_TRUE(control<wxRadioButton>(*sheet, 3, IDC_AUTH_VERIFY)->GetValue());
    // The password fields stay disabled until the change box is ticked; the loop ticks it
    // directly, for the password rows only.
    EXPECT_FALSE(control<wxTextCtrl>(*sheet, 3, IDC_AUTH_OLD)->IsEnabled());
    saveWindowShot(sheet, "modify_detail_basic");
    size_t before = queued();
    // Every field is retyped for each row, so a fault left from the previous row cannot trigger
    // the message. Each submit must show one box, leave seq at 0, queue nothing and leave the form
    // editable.
    for (const Case &c : cases) {
        boxes.shown.clear();
        type(*sheet, 0, IDC_PROFILE_AGE, c.age);
        control<wxCheckBox>(*sheet, 3, IDC_AUTH_CHANGE)->SetValue(c.change);
        type(*sheet, 3, IDC_AUTH_OLD, c.oldPassword);
        type(*sheet, 3, IDC_AUTH_NEW, c.newPassword);
        type(*sheet, 3, IDC_AUTH_CONFIRM, c.confirm);
        sheet->submit();
        ASSERT_EQ(boxes.shown.size(), 1u) << c.age << " " << c.newPassword;
        EXPECT_EQ(boxes.shown[0].textId, c.textId) << c.age << " " << c.newPassword;
        EXPECT_EQ(sheet->seq, 0u);
        EXPECT_EQ(queued(), before);
        EXPECT_TRUE(control<wxTextCtrl>(*sheet, 0, IDC_PROFILE_NICK)->IsEditable());
    }
    // No refused submit touched the stored password.
    EXPECT_EQ(link.myInfo.passwd, "secret");
    sheet->SetActivePage(3);
    saveWindowShot(sheet, "modify_detail_security");
    sheet->close();
}

TEST_F(DetailSheetsTest, OwnRecordChangesOnlyOnTheAcknowledgement) {
    auto *sheet = new CModifyDetailDlg(link);
    pumpPending();
    type(*sheet, 0, IDC_PROFILE_NICK, "新名字");
    // 255 is accepted, while 300 and -1 above are refused.
    type(*sheet, 0, IDC_PROFILE_AGE, "255");
    control<wxCheckBox>(*sheet, 3, IDC_AUTH_CHANGE)->SetValue(true);
    type(*sheet, 3, IDC_AUTH_OLD, "secret");
    type(*sheet, 3, IDC_AUTH_NEW, "fresh");
    type(*sheet, 3, IDC_AUTH_CONFIRM, "fresh");
    sheet->submit();
    // Submitting locks the form and sends the change, but the own record keeps the old password
    // until the server acknowledges it.
    ASSERT_NE(sheet->seq, 0u);
    EXPECT_EQ(link.myInfo.passwd, "secret");
    EXPECT_FALSE(control<wxTextCtrl>(*sheet, 0, IDC_PROFILE_NICK)->IsEditable());
    EXPECT_FALSE(control<wxButton>(*sheet, 0, IDC_DETAIL_MODIFY)->IsEnabled());

    // The acknowledgement updates the record while keeping the number, shows box 210, writes the
    // user file and closes the sheet.
    link.onAck(sheet->seq);
    EXPECT_EQ(link.myInfo.passwd, "fresh");
    EXPECT_EQ(link.myInfo.age, 255);
    EXPECT_EQ(link.myInfo.nick, "\xD0\xC2\xC3\xFB\xD7\xD6");
    EXPECT_EQ(link.myInfo.qid, QID(10001));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 210);
    ZynUser stored;
    ASSERT_TRUE(loadUser(stored));
    EXPECT_EQ(stored.passwd, "fresh");
    EXPECT_FALSE(registered(WINDOW_MODIFY_DETAIL));
}

TEST_F(DetailSheetsTest, PasswordChangeWarnsOfPluginSettingsAndOffersToResendOnTimeOut) {
    // A settings file with a secret entry makes a password change show warning 631 first.
    std::ofstream(link.profile.fileName) << "[tool]\nsecret = 00112233aabbccdd\n";
    auto *sheet = new CModifyDetailDlg(link);
    pumpPending();
    control<wxCheckBox>(*sheet, 3, IDC_AUTH_CHANGE)->SetValue(true);
    type(*sheet, 3, IDC_AUTH_OLD, "secret");
    type(*sheet, 3, IDC_AUTH_NEW, "fresh");
    type(*sheet, 3, IDC_AUTH_CONFIRM, "fresh");
    // Answering No to the warning cancels before anything is sent, so seq stays 0.
    boxes.answers = {IDNO};
    sheet->submit();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 631);
    EXPECT_EQ(sheet->seq, 0u);

    // The first Yes answers the warning again and the second answers box 632, which after the
    // time-out offers to send again. That makes three boxes in all.
    boxes.answers = {IDYES, IDYES};
    sheet->submit();
    uint32_t first = sheet->seq;
    ASSERT_NE(first, 0u);
    link.onSendError(first);  // the answer is lost; the change may have been made
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[2].textId, 632);
    EXPECT_NE(sheet->seq, 0u);
    EXPECT_NE(sheet->seq, first);  // sent again
    EXPECT_TRUE(registered(WINDOW_MODIFY_DETAIL));
    EXPECT_EQ(link.myInfo.passwd, "secret");

    // Declining the resend closes and destroys the sheet, and the own password stays the old one
    // because no acknowledgement came.
    boxes.answers = {IDNO};
    wxWindowRef alive(sheet);
    link.onSendError(sheet->seq);
    EXPECT_FALSE(registered(WINDOW_MODIFY_DETAIL));
    EXPECT_EQ(link.myInfo.passwd, "secret");
    pumpPending();
    EXPECT_FALSE(alive);
}

TEST_F(DetailSheetsTest, NothingIsUploadedWhileTheServersProfileIsAwaited) {
    // An empty marker file in the data folder means the server's profile has not arrived yet.
    // Submitting then shows box 633 and queues nothing.
    std::ofstream(data.path() + "/" + kProfilePendingFile).flush();
    auto *sheet = new CModifyDetailDlg(link);
    pumpPending();
    size_t before = queued();
    sheet->submit();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 633);
    EXPECT_EQ(queued(), before);
    sheet->close();
}

}  // namespace
