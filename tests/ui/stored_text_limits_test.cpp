// Every field whose text is stored holds no more than its record keeps: typed, pasted or
// set, one byte past its limit is not taken, and every field at its limit is stored
// whole, with the fields behind it in their places.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include <chrono>
#include <string>

#include "core/records.h"
#include "core/user_files.h"
#include "tests/ui/harness.h"
#include "tests/ui/options/option_sheet_fixture.h"
#include "tests/ui/register/reg_fixture.h"
#include "ui/options/option_control_ids.h"
#include "ui/options/sys_option_dlg.h"
#include "ui/widgets/option_fields_model.h"
#include "ui/widgets/out_bar_ctrl.h"
#include "ui/widgets/profile_fields_model.h"
#include "ui/widgets/proxy_panel.h"
#include "ui/widgets/zynet_ctrl.h"

namespace {

// One editable text of a window and the most code page 936 bytes its record keeps.
struct StoredField {
    const char *what;
    int page;  // the page that shows it, where the window has pages
    int id;
    size_t maxBytes;
};

const StoredField kOptionFields[] = {
    {"sound file", OPTION_PAGE_SOUND, IDC_OPT_SOUND_FILE, soundFileFieldBytes()},
    {"proxy host", OPTION_PAGE_NETWORK, IDC_PROXY_HOST, kProxyHostBytes},
    {"proxy user", OPTION_PAGE_NETWORK, IDC_PROXY_USER, kProxyUserBytes},
    {"proxy password", OPTION_PAGE_NETWORK, IDC_PROXY_PASSWORD, kProxyPasswordBytes},
    {"auto reply", OPTION_PAGE_REPLY, IDC_OPT_AUTO_REPLY_TEXT, kMaxTextListEntry},
    {"quick reply", OPTION_PAGE_REPLY, IDC_OPT_QUICK_REPLY_TEXT, kMaxTextListEntry},
};

const StoredField kWizardNetworkFields[] = {
    {"proxy host", REG_PAGE_NETWORK, IDC_PROXY_HOST, kProxyHostBytes},
    {"proxy user", REG_PAGE_NETWORK, IDC_PROXY_USER, kProxyUserBytes},
    {"proxy password", REG_PAGE_NETWORK, IDC_PROXY_PASSWORD, kProxyPasswordBytes},
};

const StoredField kListRenames[] = {
    {"folder name", HT_FOLDER, OutBarEdit::kId, ZynetModel::kFolderNameBytes},
    {"contact nick", HT_ITEM, OutBarEdit::kId, profileTextLimit(IDC_PROFILE_NICK)},
};

// A field filled to its limit keeps it all; a byte more, typed or set, is not taken.
// Leaves the field at its limit, in the letter given.
void expectHoldsItsLimit(wxWindow *within, const StoredField &field, char letter = 'a') {
    SCOPED_TRACE(field.what);
    auto *text = dynamic_cast<wxTextCtrl *>(within->FindWindow(field.id));
    ASSERT_NE(text, nullptr);
    const wxString atLimit(letter, field.maxBytes);
    text->SetValue(atLimit);
    EXPECT_EQ(text->GetValue(), atLimit);
    text->SetInsertionPointEnd();
    text->WriteText("b");
    EXPECT_EQ(text->GetValue(), atLimit) << "typed one past";
    text->SetValue(atLimit + "b");
    EXPECT_EQ(text->GetValue(), atLimit) << "set one past";
    // A two-byte character that would end one byte past goes whole.
    text->SetValue(wxString(letter, field.maxBytes - 1) + wxString::FromUTF8("中"));
    EXPECT_EQ(text->GetValue(), wxString(letter, field.maxBytes - 1)) << "character across";
    text->SetValue(atLimit);
}

class OptionFieldLimitsTest : public OptionSheetFixture {};

TEST_F(OptionFieldLimitsTest, EveryTextOfTheSheetHoldsItsLimitAndIsStoredWhole) {
    const std::string sounds[] = {
        std::string(soundFileFieldBytes(), 'o'), std::string(soundFileFieldBytes(), 'm'),
        std::string(soundFileFieldBytes(), 's'), std::string(soundFileFieldBytes(), 'f')};
    EXPECT_TRUE(runSheet(OPTION_PAGE_SOUND, [&](CSysOptionDlg &sheet) {
        for (const StoredField &field : kOptionFields) {
            turnTo(sheet, field.page);
            expectHoldsItsLimit(sheet.GetPage(field.page), field);
        }
        // Every text at its limit at once: each sound, both proxies.
        turnTo(sheet, OPTION_PAGE_SOUND);
        auto *event = on<wxChoice>(sheet, OPTION_PAGE_SOUND, IDC_OPT_SOUND_EVENT);
        wxWindow *soundPage = sheet.GetPage(OPTION_PAGE_SOUND);
        for (int sound = SOUND_ONLINE; sound <= SOUND_FOLDER; ++sound) {
            choose(event, sound);
            expectHoldsItsLimit(soundPage, kOptionFields[0], sounds[sound][0]);
        }
        turnTo(sheet, OPTION_PAGE_NETWORK);
        wxWindow *network = sheet.GetPage(OPTION_PAGE_NETWORK);
        tick(on<wxCheckBox>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_USE), true);
        auto *type = on<wxChoice>(sheet, OPTION_PAGE_NETWORK, IDC_PROXY_TYPE);
        for (int proxy : {PROXY_SOCKS5, PROXY_HTTP}) {
            choose(type, proxy);
            for (int row = 1; row <= 3; ++row)
                expectHoldsItsLimit(network, kOptionFields[row], static_cast<char>('h' + proxy));
        }
        pumpUntil([] { return false; }, std::chrono::milliseconds(200));
        saveWindowShot(&sheet, "options_proxy_fields_at_their_limits");
        sheet.PressOK();
    }));
    ZynOption stored;
    ASSERT_TRUE(loadOptions(stored));
    for (int sound = SOUND_ONLINE; sound <= SOUND_FOLDER; ++sound)
        EXPECT_EQ(stored.sounds[sound], sounds[sound]) << sound;
    for (int proxy : {PROXY_SOCKS5, PROXY_HTTP}) {
        const char letter = static_cast<char>('h' + proxy);
        EXPECT_EQ(stored.proxies[proxy].host, std::string(kProxyHostBytes, letter)) << proxy;
        EXPECT_EQ(stored.proxies[proxy].user, std::string(kProxyUserBytes, letter)) << proxy;
        EXPECT_EQ(stored.proxies[proxy].passwd, std::string(kProxyPasswordBytes, letter)) << proxy;
    }
    EXPECT_EQ(stored.proxyType, PROXY_HTTP);
    EXPECT_EQ(stored.host, "server.example");
    EXPECT_EQ(stored.port, 8000);
    EXPECT_TRUE(boxes.shown.empty());
}

class WizardFieldLimitsTest : public RegWizardFixture {};

TEST_F(WizardFieldLimitsTest, TheNetworkPagesProxyFieldsHoldTheirLimits) {
    CRegWizard *wizard = openWizard();
    wizard->SetActivePage(wizard->FindPageIndex(REG_PAGE_NETWORK));
    for (const StoredField &field : kWizardNetworkFields)
        expectHoldsItsLimit(wizard->GetActivePage(), field, 'w');
    EXPECT_TRUE(wizard->GetActivePage()->OnKillActive());
    EXPECT_EQ(wizard->network().proxies[PROXY_SOCKS5].host, std::string(kProxyHostBytes, 'w'));
    EXPECT_EQ(wizard->network().proxies[PROXY_SOCKS5].passwd,
              std::string(kProxyPasswordBytes, 'w'));
    closeWizard(wizard);
}

TEST(ListRenameLimitsTest, FolderAndContactNamesHoldTheirLimits) {
    UseTestPictures();
    auto *frame = new wxFrame(nullptr, wxID_ANY, "list");
    auto *list = new ZynetCtrl(frame, 1001);
    frame->SetClientSize(200, 400);
    list->SetSize(frame->GetClientSize());
    frame->Show();
    ZynetModel &model = list->model();
    for (const char *name : {"friends", "visitors", "groups", "strangers", "blacklist"})
        model.addFolder(name);
    ZynContact contact;
    contact.qid = QID(10001);
    contact.nick = "bob";
    model.insertContact(0, &contact);

    for (const StoredField &field : kListRenames) {
        model.editObject(field.page, 0);
        ASSERT_NE(list->getEditor(), nullptr) << field.what;
        expectHoldsItsLimit(list, field, 'r');
        list->endEdit();
        pumpPending();  // the closed edit goes once its handlers are done
    }
    std::string folderName;
    model.getFolderName(0, folderName);
    EXPECT_EQ(folderName, std::string(ZynetModel::kFolderNameBytes, 'r'));
    EXPECT_EQ(model.getItem(0, 0)->text, std::string(profileTextLimit(IDC_PROFILE_NICK), 'r'));

    // The list cuts a rename that comes from anywhere else too.
    model.editObject(HT_FOLDER, 1);
    model.endEdit(std::string(ZynetModel::kFolderNameBytes + 1, 'x'));
    model.getFolderName(1, folderName);
    EXPECT_EQ(folderName, std::string(ZynetModel::kFolderNameBytes, 'x'));
    model.removeContactItem(contact.qid);
    frame->Destroy();
    pumpPending();
}

}  // namespace
