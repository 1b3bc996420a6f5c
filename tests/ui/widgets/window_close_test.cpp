/*
 * Drives real GTK windows through their close paths. A modeless dialog or property sheet that
 * registers as a ZynWindow must leave the link's window registry as soon as the window manager's
 * close arrives, and be destroyed once pending events run. A modal dialog closed that way must end
 * ShowModal with wxID_CANCEL, and the main caption-button dialog's close box must run OnShutDown
 * once and destroy it. The last test checks that a property sheet sizes every page to its largest
 * one and keeps each tab visible.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <memory>

#include "core/zyn_window.h"
#include "platform/gui/dialog_end.h"
#include "platform/gui/property_sheet.h"
#include "tests/support/fake_main_window.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/widgets/caption_btn_dlg.h"
#include "ui/widgets/my_dlg.h"

namespace {

// Sets flag when window is really destroyed (not only hidden).
void watchDestroy(wxWindow *window, bool &flag) {
    // Only this window's own destroy event sets the flag, and Skip lets the normal handling go on.
    // The flag is captured by reference, so it must outlive the window.
    window->Bind(wxEVT_DESTROY, [&flag, window](wxWindowDestroyEvent &event) {
        if (event.GetEventObject() == window) flag = true;
        event.Skip();
    });
}

// A conversation window as the later ones are made: a dialog and a registry window.
class RegisteredDlg : public CMyDlg, public ZynWindow {
public:
    explicit RegisteredDlg(const QID &qid)
        : CMyDlg(nullptr, 902, "registered"), ZynWindow(WINDOW_VIEW_MSG, &qid) {}
    void close() override { EndDialogAsShown(*this, wxID_CANCEL); }
};

class DetailSheet : public PropertySheet, public ZynWindow {
public:
    explicit DetailSheet(const QID &qid)
        : PropertySheet(nullptr, 903, "details", false), ZynWindow(WINDOW_VIEW_DETAIL, &qid) {}
    void close() override { EndDialogAsShown(*this, wxID_CANCEL); }
};

class ShuttingDownDlg : public CCaptionBtnDlg {
public:
    // Counts OnShutDown calls into the caller's int, which must outlive the dialog. Caption
    // drawing and clicks are stubbed out, leaving the close box as the only action.
    explicit ShuttingDownDlg(int &shutDowns)
        : CCaptionBtnDlg(2, nullptr, 102, "Talvo", wxSize(240, 160)), shutDowns_(shutDowns) {}

protected:
    void DrawCaptionBtn(wxDC &, const wxRect &, int, bool) override {}
    void OnCaptionBtnClicked(int) override {}
    void OnShutDown() override { ++shutDowns_; }

private:
    int &shutDowns_;
};

}  // namespace

TEST(WindowClose, AModelessWindowClosedByTheWindowManagerLeavesTheRegistryAndGoes) {
    UseTestPictures();
    FakeMainWindow main;
    const QID peer(10002);
    // The same checks run for the plain dialog and for the sheet. The sheet is shown through Start
    // once it has a page.
    for (bool sheet : {false, true}) {
        wxDialog *window = sheet ? static_cast<wxDialog *>(new DetailSheet(peer))
                                 : static_cast<wxDialog *>(new RegisteredDlg(peer));
        if (auto *details = dynamic_cast<DetailSheet *>(window)) {
            details->AddPage(new PropertyPage(1, "page"));
            details->Start();
        } else {
            window->Show();
        }
        int type = sheet ? WINDOW_VIEW_DETAIL : WINDOW_VIEW_MSG;
        ASSERT_NE(main.link.findWindow(type, &peer), nullptr);
        bool destroyed = false;
        watchDestroy(window, destroyed);

        window->Close();  // what the window manager's close box sends
        // The registry entry must be gone before any event is pumped, while destruction only lands
        // after pumpPending.
        EXPECT_EQ(main.link.findWindow(type, &peer), nullptr) << sheet;  // at once
        pumpPending();
        EXPECT_TRUE(destroyed) << sheet;
    }
}

TEST(WindowClose, AModalWindowClosedByTheWindowManagerEndsItsLoop) {
    UseTestPictures();
    CMyDlg dialog(nullptr, 904, "modal");
    // Close arrives while the modal loop runs. The loop must end with wxID_CANCEL and leave the
    // dialog no longer modal.
    whenModal(&dialog, [&dialog] { dialog.Close(); });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(dialog.IsModal());
}

TEST(WindowClose, TheMainWindowsCloseBoxRunsItsShutDownAndDestroysIt) {
    UseTestPictures();
    int shutDowns = 0;
    auto *main = new ShuttingDownDlg(shutDowns);
    main->SetSize(200, 100, 240, 160);
    main->Show();
    // Waits up to a second for the window to be on screen, so that ClientToScreen gives the
    // position the click needs.
    pumpUntil([main] { return main->IsShownOnScreen(); }, std::chrono::milliseconds(1000));
    bool destroyed = false;
    watchDestroy(main, destroyed);

    // CloseBoxRect works from the window width in client coordinates. A point 3 pixels in from its
    // corner lands inside the box, and a press then a release there make one click.
    wxRect box = CCaptionBtnDlg::CloseBoxRect(main->GetSize().x);
    wxPoint onBox = main->ClientToScreen(box.GetPosition() + wxSize(3, 3));
    main->CaptionButtonDown(onBox);
    main->CaptionButtonUp(onBox);
    EXPECT_EQ(shutDowns, 1);
    pumpPending();
    EXPECT_TRUE(destroyed);
}

TEST(PropertySheet, TakesTheSizeOfItsLargestPageAndShowsEveryTab) {
    UseTestPictures();
    // The small page first: a sheet sized by its first page would clip the others.
    struct Page : PropertyPage {
        Page(int id, const char *title, wxSize size)
            : PropertyPage(id, wxString::FromUTF8(title)), size(size) {}
        void OnInitPage() override {
            auto *text = new wxStaticText(this, wxID_ANY, GetPageTitle());
            text->SetMinSize(size);
            auto *sizer = new wxBoxSizer(wxVERTICAL);
            sizer->Add(text, 0, wxALL, 10);
            SetSizer(sizer);
        }
        wxSize size;
    };
    auto *sheet = new PropertySheet(nullptr, 905, wxString::FromUTF8("选项"), false);
    sheet->AddPage(new Page(1, "常规设置", wxSize(60, 40)));
    sheet->AddPage(new Page(2, "自动回复设置", wxSize(380, 300)));
    sheet->AddPage(new Page(3, "声音设置", wxSize(100, 60)));
    sheet->AddPage(new Page(4, "网络设置", wxSize(100, 60)));
    sheet->Start();
    pumpPending();
    // Each page, the 60 by 40 first one included, must be at least the second page's 380 by 300
    // text size.
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        wxSize shown = sheet->GetPage(i)->GetSize();
        EXPECT_GE(shown.x, 380) << i;
        EXPECT_GE(shown.y, 300) << i;
    }
    // A tab that GTK scrolled out of the strip is not child-visible.
    GtkNotebook *book = GTK_NOTEBOOK(sheet->GetPage(0)->GetParent()->GetHandle());
    for (int i = 0; i < sheet->GetPageCount(); ++i) {
        GtkWidget *tab = gtk_notebook_get_tab_label(book, sheet->GetPage(i)->GetHandle());
        ASSERT_NE(tab, nullptr);
        EXPECT_TRUE(gtk_widget_get_child_visible(tab)) << i;
    }
    EXPECT_TRUE(sheet->GetPage(0)->WasShown());
    EXPECT_FALSE(sheet->GetPage(1)->WasShown());
    EXPECT_TRUE(sheet->GetPage(1)->IsInitialised());  // built for its size, not shown
    saveWindowShot(sheet, "property_sheet_largest_page");
    sheet->Close();
    pumpPending();
}
