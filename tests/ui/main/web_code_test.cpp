/*
 * Tests the web-code dialog and the about box on screen. The fixture loads test pictures and gives
 * the fake main window's user the number 12345, which the snippet must carry. FakeMessageBoxes
 * records boxes instead of showing them. The web-code test changes the picture and size fields,
 * regenerates with the get button and checks the text in field 1145. It then copies the text and
 * reads it back from the system clipboard.
 */
#include "ui/main/web_code.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

#include "tests/support/fake_main_window.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/main/about_dlg.h"
#include "ui/main/main_control_ids.h"

namespace {

class WebCodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        main.link.myInfo.qid = QID(12345);
    }

    static wxTextCtrl *field(wxWindow *window, int id) {
        return dynamic_cast<wxTextCtrl *>(window->FindWindow(id));
    }
    // Field 1145 is the text control holding the generated snippet.
    static wxString code(wxWindow *window) { return field(window, 1145)->GetValue(); }
    // The snippet without its stamp.
    static wxString unstamped(const wxString &snippet) {
        // Cuts from "id=img" up to the next '&'. For example "qid=12345&id=img17&img=0" becomes
        // "qid=12345&&img=0", so two snippets that differ only in stamp compare equal.
        const int at = snippet.Find("id=img");
        const size_t end = snippet.find('&', static_cast<size_t>(at));
        return snippet.Left(static_cast<size_t>(at)) + snippet.Mid(end);
    }

    FakeMainWindow main;
    FakeMessageBoxes boxes;
};

TEST_F(WebCodeTest, TheSnippetFollowsTheFieldsAndGoesToTheClipboard) {
    CWebCode dialog;
    dialog.Show();
    wxString made = code(&dialog);
    // Two line breaks mean the snippet's three lines.
    EXPECT_EQ(made.Freq('\n'), 2u);
    EXPECT_NE(made.Find("svr.html?qid=12345'"), wxNOT_FOUND);
    EXPECT_NE(made.Find("act=4&qid=12345&id=img"), wxNOT_FOUND);
    EXPECT_TRUE(made.EndsWith("&img=0&width=120&height=65\"></script>\r\n</span>"));
    // The whole snippet is selected when the dialog opens.
    EXPECT_EQ(field(&dialog, 1145)->GetStringSelection(), made);
    pumpPending();
    EXPECT_TRUE(wxRect(0, 0, 1280, 1024).Contains(dialog.GetScreenRect()));
    saveWindowShot(&dialog, "web_code");

    // The second picture and width 200 must give img=1 and width=200 after the get button.
    dynamic_cast<wxRadioButton *>(dialog.FindWindow(IDC_WEBCODE_SECOND_PICTURE))->SetValue(true);
    field(&dialog, 1147)->SetValue("200");
    click(&dialog, IDC_WEBCODE_GET);
    EXPECT_TRUE(code(&dialog).EndsWith("&img=1&width=200&height=65\"></script>\r\n</span>"));
    const wxString second = code(&dialog);
    click(&dialog, IDC_WEBCODE_GET);
    // Regenerating with unchanged fields changes only the stamp.
    EXPECT_EQ(unstamped(code(&dialog)), unstamped(second));

    // Not a number: said so, and the value held before is used and shown again.
    field(&dialog, 1142)->SetValue("tall");
    click(&dialog, IDC_WEBCODE_GET);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].textId, 622);
    EXPECT_EQ(field(&dialog, 1142)->GetValue(), "65");
    EXPECT_TRUE(code(&dialog).EndsWith("&img=1&width=200&height=65\"></script>\r\n</span>"));

    click(&dialog, IDC_WEBCODE_COPY);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject copied;
    EXPECT_TRUE(wxTheClipboard->GetData(copied));
    wxTheClipboard->Close();
    EXPECT_EQ(copied.GetText(), code(&dialog));
}

TEST_F(WebCodeTest, TheAboutBoxShowsTheVersionAndCloses) {
    CAboutDlg dialog;
    // The action runs once ShowModal's loop is up. Clicking OK ends it, so ShowModal returns
    // wxID_OK.
    whenModal(&dialog, [&dialog] {
        saveWindowShot(&dialog, "about");
        click(&dialog, wxID_OK);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(dialog.GetTitle(), wxString::FromUTF8("关于Talvo"));
    bool found = false;
    // Only a child whose label is the exact version text counts.
    for (wxWindow *child : dialog.GetChildren()) {
        if (child->GetLabel() == wxString::FromUTF8("Talvo 1.1.0.2 版")) found = true;
    }
    EXPECT_TRUE(found);
}

}  // namespace
