/*
 * Drives the registration wizard through its fixture, checking page order, button states, pick
 * lists, the checks that keep a page on Next, how the proxy fields behave, the finish page's
 * time-out display and Tab order. The local helpers change controls the way a user would. type
 * sets text without sending any event. check and choose set the value and then send the matching
 * command event through the control, so the page's handlers react. Message boxes are counted
 * through the fixture's boxes.shown, and each test opens the wizard with openWizard and ends with
 * closeWizard.
 */
#include "ui/register/reg_wizard.h"

#include <gtest/gtest.h>
#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <fstream>
#include <sstream>

#include "platform/gui/text_codec.h"
#include "tests/support/fake_proxy.h"
#include "tests/ui/register/reg_fixture.h"
#include "ui/register/reg_control_ids.h"
#include "ui/register/reg_finish_dlg.h"
#include "ui/register/reg_mode_dlg.h"
#include "ui/register/reg_network_dlg.h"
#include "ui/register/reg_profile_pages.h"
#include "ui/widgets/proxy_panel.h"

namespace {

// ChangeValue sends no text event, so only code that reads the control afterwards sees the new
// text, as on Next or OnKillActive.
void type(CRegWizard &wizard, int id, const char *utf8) {
    pageControl<wxTextCtrl>(wizard, id)->ChangeValue(wxString::FromUTF8(utf8));
}

// Setting a value from code sends no command event, so one is built and processed by hand to let
// the page's handlers run. A radio button is only ever turned on, so on is ignored for it. A
// window of any other type is left untouched.
void check(wxWindow *box, bool on) {
    if (auto *check = dynamic_cast<wxCheckBox *>(box)) {
        check->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
        event.SetEventObject(check);
        event.SetInt(on);
        check->ProcessWindowEvent(event);
    } else if (auto *radio = dynamic_cast<wxRadioButton *>(box)) {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        radio->ProcessWindowEvent(event);
    }
}

// Like check, this sends the wxEVT_CHOICE that SetSelection alone does not, with the new index
// carried in the event's int.
void choose(wxChoice *choice, int index) {
    choice->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(index);
    choice->ProcessWindowEvent(event);
}

wxString finishText(CRegWizard &wizard) {
    return pageControl<wxStaticText>(wizard, IDC_REG_FINISH_TEXT)->GetLabel();
}

// The file is read in binary so its bytes stay in their stored encoding. A trailing carriage
// return is dropped so CRLF and LF files compare the same. A missing file gives an empty list.
std::vector<std::string> fileLines(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

class RegWizardTest : public RegWizardFixture {};

}  // namespace

TEST_F(RegWizardTest, NewNumberPagesInOrderWithTheirPickLists) {
    CRegWizard *wizard = openWizard();
    EXPECT_EQ(wizard->GetTitle(), wxString::FromUTF8("Talvo注册向导"));
    EXPECT_TRUE(pageControl<wxRadioButton>(*wizard, IDC_REG_NEW_NUMBER)->GetValue());
    EXPECT_FALSE(pageControl<wxTextCtrl>(*wizard, IDC_REG_UIN)->IsEnabled());
    // On the first page only Next is offered, since Back has nowhere to go.
    EXPECT_EQ(wizard->GetWizardButtons(), PSWIZB_NEXT);
    // The condition never holds, so this simply pumps events for 300 ms to let layout and painting
    // settle before the shot is saved.
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    saveWindowShot(wizard, "reg_mode_page");

    wizard->PressNext();
    EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), REG_PAGE_BASIC);
    EXPECT_EQ(wizard->GetWizardButtons(), PSWIZB_BACK | PSWIZB_NEXT);
    auto *face = pageControl<wxBitmapComboBox>(*wizard, IDC_PROFILE_FACE);
    EXPECT_EQ(face->GetCount(), 85u);
    EXPECT_EQ(face->GetSelection(), 0);
    // The gender list is sorted in code page 936 order, which is the order gender.txt
    // ships in, so the index stored means the same entry on the details pages.
    auto *gender = pageControl<wxChoice>(*wizard, IDC_PROFILE_GENDER);
    std::vector<std::string> genders = fileLines(program.path() + "/data/gender.txt");
    // This is an ASSERT so that the loop below never asks the choice for an index it does not
    // have.
    ASSERT_EQ(gender->GetCount(), genders.size());
    for (size_t i = 0; i < genders.size(); ++i)
        EXPECT_EQ(textToGbk(gender->GetString(i)), genders[i]) << i;
    EXPECT_EQ(gender->GetSelection(), 0);
    EXPECT_GT(pageControl<wxComboBox>(*wizard, IDC_PROFILE_COUNTRY)->GetCount(), 1u);

    // Empty nickname or password, then passwords that differ: a box each, and the page stays.
    wizard->PressNext();
    type(*wizard, IDC_PROFILE_NICK, "小明");
    type(*wizard, IDC_REG_PASSWORD, "密码1");
    type(*wizard, IDC_REG_CONFIRM, "密码2");
    wizard->PressNext();
    // Exactly two boxes so far means each refused Next showed one box and no more.
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].textId, 107);
    EXPECT_EQ(boxes.shown[1].textId, 108);
    EXPECT_EQ(boxes.shown[1].captionId, 202);
    EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), REG_PAGE_BASIC);
    type(*wizard, IDC_PROFILE_AGE, "");
    wizard->PressNext();  // an age that does not read
    EXPECT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), REG_PAGE_BASIC);
    type(*wizard, IDC_PROFILE_AGE, "23");
    type(*wizard, IDC_REG_CONFIRM, "密码1");
    // The second gender is picked so getData can be seen returning the chosen index, 1, rather
    // than the default 0.
    choose(gender, 1);
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    saveWindowShot(wizard, "reg_basic_page");
    wizard->PressNext();
    EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), REG_PAGE_COMM);
    type(*wizard, IDC_PROFILE_EMAIL, "xm@example.org");
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    saveWindowShot(wizard, "reg_comm_page");
    wizard->PressNext();
    EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), REG_PAGE_MISC);
    // The misc page starts with defaults of its own, checked before anything is typed there.
    EXPECT_EQ(pageControl<wxTextCtrl>(*wizard, IDC_PROFILE_HOMEPAGE)->GetValue(), "http://");
    EXPECT_EQ(pageControl<wxTextCtrl>(*wizard, IDC_PROFILE_DESCRIPTION)->GetValue(),
              wxString::FromUTF8("欢迎使用Talvo在线客服系统!"));
    EXPECT_EQ(pageControl<wxChoice>(*wizard, IDC_PROFILE_BLOOD)->GetSelection(), 0);
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    saveWindowShot(wizard, "reg_misc_page");
    wizard->PressNext();
    EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), REG_PAGE_NETWORK);
    // The server host field is built but hidden; its default still reaches the options through
    // getData below.
    EXPECT_FALSE(pageControl<wxWindow>(*wizard, IDC_REG_SERVER_HOST)->IsShown());
    EXPECT_EQ(pageControl<wxComboBox>(*wizard, IDC_REG_SERVER_HOST)->GetValue(), "127.0.0.1");
    // Back from the network page lands on misc. Two more Backs pass comm to reach basic, where the
    // typed nickname is still present.
    wizard->PressBack();
    EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), REG_PAGE_MISC);
    wizard->PressBack();
    wizard->PressBack();
    EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), REG_PAGE_BASIC);
    EXPECT_EQ(pageControl<wxTextCtrl>(*wizard, IDC_PROFILE_NICK)->GetValue(),
              wxString::FromUTF8("小明"));

    ZynUser user;
    ZynOption options;
    // getData is read after moving back and forth, so it shows that entered values survive page
    // changes; the text fields come out in code page 936.
    wizard->getData(user, &options);
    EXPECT_EQ(user.nick, "\xD0\xA1\xC3\xF7");  // 小明 in code page 936
    EXPECT_EQ(user.age, 23);
    EXPECT_EQ(user.gender, 1);
    EXPECT_EQ(user.email, "xm@example.org");
    EXPECT_EQ(options.host, "127.0.0.1");
    EXPECT_EQ(options.port, 8000);
    closeWizard(wizard);
}

TEST_F(RegWizardTest, ExistingNumberSkipsTheProfileAndAnUnreadableNumberStays) {
    // The link's state set before opening decides which radio starts on and which number fills the
    // field.
    link->registerMode = REG_MODE_EXISTING;
    link->myInfo.qid = QID(20002);
    link->myInfo.passwd = "pw";
    CRegWizard *wizard = openWizard();
    EXPECT_TRUE(pageControl<wxRadioButton>(*wizard, IDC_REG_EXISTING_NUMBER)->GetValue());
    EXPECT_TRUE(pageControl<wxTextCtrl>(*wizard, IDC_REG_UIN)->IsEnabled());
    EXPECT_EQ(pageControl<wxTextCtrl>(*wizard, IDC_REG_UIN)->GetValue(), "20002");
    // Switching to the new-number radio disables the number's label, and switching back enables
    // the password again, so the fields follow the radio both ways.
    check(pageControl<wxWindow>(*wizard, IDC_REG_NEW_NUMBER), true);
    EXPECT_FALSE(pageControl<wxWindow>(*wizard, IDC_REG_UIN_LABEL)->IsEnabled());
    check(pageControl<wxWindow>(*wizard, IDC_REG_EXISTING_NUMBER), true);
    EXPECT_TRUE(pageControl<wxWindow>(*wizard, IDC_REG_MODE_PASSWORD)->IsEnabled());

    // An empty number, zero, and an eleven-digit number above the 32-bit range are each refused
    // and keep the mode page, with one box apiece.
    for (const char *bad : {"", "0", "99999999999"}) {
        type(*wizard, IDC_REG_UIN, bad);
        wizard->PressNext();
        EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), REG_PAGE_MODE) << bad;
    }
    EXPECT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(wizard->model().uin, 20002u);  // the previous number stays
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    saveWindowShot(wizard, "reg_mode_page_existing");

    // With a readable number, Next goes from the mode page straight to the network page, past the
    // three profile pages.
    type(*wizard, IDC_REG_UIN, "30003");
    wizard->PressNext();
    EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), REG_PAGE_NETWORK);
    wizard->PressBack();
    EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), REG_PAGE_MODE);
    for (int page : {REG_PAGE_BASIC, REG_PAGE_COMM, REG_PAGE_MISC})
        EXPECT_FALSE(wizard->GetPage(wizard->FindPageIndex(page))->IsInitialised()) << page;
    ZynUser user;
    // A face set beforehand shows that getData overwrites it.
    user.face = 9;
    wizard->getData(user, nullptr);
    EXPECT_EQ(user.qid, QID(30003));
    EXPECT_EQ(user.face, 0);  // the unchosen face is no face 255
    closeWizard(wizard);
}

TEST_F(RegWizardTest, ProxyFieldsFollowTheTypeAndTheUseBox) {
    CRegWizard *wizard = openWizard();
    // This jumps straight to the network page without passing the earlier pages' checks.
    wizard->SetActivePage(wizard->FindPageIndex(REG_PAGE_NETWORK));
    auto *use = pageControl<wxCheckBox>(*wizard, IDC_PROXY_USE);
    auto *kind = pageControl<wxChoice>(*wizard, IDC_PROXY_TYPE);
    EXPECT_FALSE(use->GetValue());
    EXPECT_FALSE(kind->IsEnabled());
    EXPECT_FALSE(pageControl<wxWindow>(*wizard, IDC_PROXY_TEST)->IsEnabled());
    // Turning the proxy on enables the type choice, whose first entry comes with port 1080.
    check(use, true);
    EXPECT_TRUE(kind->IsEnabled());
    EXPECT_EQ(kind->GetSelection(), 0);
    EXPECT_EQ(pageControl<wxTextCtrl>(*wizard, IDC_PROXY_PORT)->GetValue(), "1080");

    type(*wizard, IDC_PROXY_HOST, "socks.example");
    type(*wizard, IDC_PROXY_USER, "me");
    check(pageControl<wxWindow>(*wizard, IDC_PROXY_RESOLVE), true);
    // Each proxy type keeps its own host, user and resolve setting. The second type shows empty
    // fields with port 8080, and switching back restores the first type's values. The later
    // network() checks of proxies[0] and proxies[1] confirm both were kept.
    choose(kind, 1);
    EXPECT_EQ(pageControl<wxTextCtrl>(*wizard, IDC_PROXY_PORT)->GetValue(), "8080");
    EXPECT_EQ(pageControl<wxTextCtrl>(*wizard, IDC_PROXY_HOST)->GetValue(), "");
    EXPECT_FALSE(pageControl<wxCheckBox>(*wizard, IDC_PROXY_RESOLVE)->GetValue());
    type(*wizard, IDC_PROXY_HOST, "http.example");
    choose(kind, 0);
    EXPECT_EQ(pageControl<wxTextCtrl>(*wizard, IDC_PROXY_HOST)->GetValue(), "socks.example");
    EXPECT_EQ(pageControl<wxTextCtrl>(*wizard, IDC_PROXY_USER)->GetValue(), "me");
    EXPECT_TRUE(pageControl<wxCheckBox>(*wizard, IDC_PROXY_RESOLVE)->GetValue());
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    saveWindowShot(wizard, "reg_network_page");
    // The labels keep clear of the box's frame.
    auto *frame = dynamic_cast<wxStaticBoxSizer *>(kind->GetParent()->GetSizer());
    ASSERT_NE(frame, nullptr);
    const wxRect inside = frame->GetStaticBox()->GetRect();
    for (wxWindow *child : kind->GetParent()->GetChildren()) {
        if (!dynamic_cast<wxStaticText *>(child)) continue;
        EXPECT_GE(child->GetRect().x - inside.x, 8) << child->GetLabel();
        EXPECT_GE(inside.GetRight() - child->GetRect().GetRight(), 8) << child->GetLabel();
    }

    // An empty port stops Next and shows one box.
    type(*wizard, IDC_PROXY_PORT, "");
    wizard->PressNext();  // a port that does not read keeps the page
    EXPECT_EQ(wizard->GetActivePage()->GetTemplateId(), REG_PAGE_NETWORK);
    EXPECT_EQ(boxes.shown.size(), 1u);
    type(*wizard, IDC_PROXY_PORT, "1081");
    // OnKillActive is called directly to commit the page into network() without moving on.
    EXPECT_TRUE(wizard->GetActivePage()->OnKillActive());
    EXPECT_TRUE(wizard->network().useProxy);
    EXPECT_EQ(wizard->network().proxies[0].port, 1081);
    EXPECT_EQ(wizard->network().proxies[0].resolve, 1);
    EXPECT_EQ(wizard->network().proxies[1].host, "http.example");
    closeWizard(wizard);
}

TEST_F(RegWizardTest, AnEmptyServerListEndsInTheTimeOutDisplay) {
    // Truncating host.txt leaves the wizard no server to try. The temporary stream is flushed and
    // closed within this statement, before the wizard opens.
    std::ofstream(program.path() + "/data/host.txt", std::ios::trunc).flush();
    CRegWizard *wizard = openWizard();
    wizard->SetActivePage(wizard->FindPageIndex(REG_PAGE_NETWORK));
    wizard->PressNext();
    ASSERT_EQ(wizard->GetActivePage()->GetTemplateId(), REG_PAGE_FINISH);
    // pumpUntil reports whether the display reached Failed within its default wait.
    EXPECT_TRUE(pumpUntil([&] { return wizard->model().display() == RegDisplay::Failed; }));
    EXPECT_EQ(finishText(*wizard), wxString::FromUTF8("超时，请重试或返回"));
    EXPECT_EQ(pageControl<wxStaticBox>(*wizard, IDC_REG_FINISH_BOX)->GetLabel(),
              wxString::FromUTF8("失败"));
    // After a failure only Back is usable, and Finish is shown disabled.
    EXPECT_EQ(wizard->GetWizardButtons(), PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    saveWindowShot(wizard, "reg_finish_failed");
    closeWizard(wizard);
}

TEST_F(RegWizardTest, ASucceededProxyTestShowsOneBoxEvenWhenTheProxyHangsUp) {
    CRegWizard *wizard = openWizard();
    wizard->SetActivePage(wizard->FindPageIndex(REG_PAGE_NETWORK));
    check(pageControl<wxWindow>(*wizard, IDC_PROXY_USE), true);
    // FakeProxy listens on a local port, which the proxy fields are then pointed at.
    FakeProxy proxy;
    type(*wizard, IDC_PROXY_HOST, "127.0.0.1");
    type(*wizard, IDC_PROXY_PORT, std::to_string(proxy.port()).c_str());
    // The proxy test is started on the panel that holds the use box, without pressing its button.
    auto *panel =
        dynamic_cast<ProxyPanel *>(pageControl<wxWindow>(*wizard, IDC_PROXY_USE)->GetParent());
    ASSERT_NE(panel, nullptr);
    panel->OnTestProxy();
    ASSERT_TRUE(pumpUntil([&] { return proxy.accepted(); }));
    // The first three bytes the client sends must match the expected request; the reply below then
    // answers it.
    EXPECT_EQ(proxy.expect(3), std::string("\x05\x01\x00", 3));
    proxy.reply(std::string("\x05\x00", 2));
    ASSERT_TRUE(pumpUntil([&] { return !boxes.shown.empty(); }));
    EXPECT_TRUE(proxy.clientClosed());  // the test is over: the connection is dropped
    // Hanging up after the client has already closed must not add a second box; the 300 ms pump
    // gives one a chance to appear.
    proxy.hangUp();
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 219);
    EXPECT_EQ(boxes.shown[0].captionId, 211);
    closeWizard(wizard);
}

// Pages are built when first shown; Tab still walks each one's fields, never jumping
// to the wizard's buttons from the middle of a page.
TEST_F(RegWizardTest, TabWalksEveryPagesFieldsInReadingOrder) {
    CRegWizard *wizard = openWizard();
    for (int page :
         {REG_PAGE_MODE, REG_PAGE_BASIC, REG_PAGE_COMM, REG_PAGE_MISC, REG_PAGE_NETWORK}) {
        wizard->SetActivePage(wizard->FindPageIndex(page));
        // The label names the page in any failure message.
        expectTabFollowsReadingOrder(wizard->GetActivePage(), "page " + std::to_string(page));
    }
    closeWizard(wizard);
}
