#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "core/db_stream.h"
#include "core/link.h"
#include "core/user_files.h"
#include "tests/support/fake_data_protection.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/options/sys_option_dlg.h"

// Runs action on the options sheet once one runs modally (one that a window opened).
inline void whenSheetModal(std::function<void(CSysOptionDlg &)> action) {
    wxTheApp->CallAfter([action] {
        for (wxWindow *window : wxTopLevelWindows) {
            auto *sheet = dynamic_cast<CSysOptionDlg *>(window);
            if (sheet && sheet->IsModal()) {
                action(*sheet);
                return;
            }
        }
        whenSheetModal(action);
    });
}

// A signed-in account's folder, its link, and the options sheet run modally over it,
// the test driving it from inside the modal loop.
class OptionSheetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        setDataDir(user.path() + "/");
        link.options.setAccountDefaults(user.path());
        link.options.host = "server.example";
        link.options.port = 8000;
        ASSERT_TRUE(saveOptions(link.options));
    }

    // Runs the sheet on page; action drives it and must end it (PressOK or PressCancel).
    // True when it closed with OK.
    bool runSheet(int page, const std::function<void(CSysOptionDlg &)> &action) {
        CSysOptionDlg sheet(nullptr, link);
        whenModal(&sheet, [&] { action(sheet); });
        return sheet.RunModal(page) == wxID_OK;
    }

    // Moves to page as a click on its tab would.
    static void turnTo(CSysOptionDlg &sheet, int page) { ASSERT_TRUE(sheet.SetActivePage(page)); }

    // A control of one page (ids repeat across pages).
    template <typename Control>
    static Control *on(CSysOptionDlg &sheet, int page, int id) {
        auto *found = dynamic_cast<Control *>(sheet.GetPage(page)->FindWindow(id));
        EXPECT_NE(found, nullptr) << "page " << page << " control " << id;
        return found;
    }

    static void tick(wxCheckBox *box, bool on) {
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(on);
        box->ProcessWindowEvent(event);
    }
    static void pick(wxRadioButton *radio) {
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
        event.SetEventObject(radio);
        radio->ProcessWindowEvent(event);
    }
    static void choose(wxChoice *choice, int index) {
        choice->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
        event.SetEventObject(choice);
        event.SetInt(index);
        choice->ProcessWindowEvent(event);
    }
    static void press(CSysOptionDlg &sheet, int page, int id) { click(sheet.GetPage(page), id); }

    static std::string recordOf(const ZynOption &options) {
        DBOutStream out;
        options.save(out);
        return std::string(reinterpret_cast<const char *>(out.data()), out.size());
    }
    static std::string storedRecord() {
        ZynOption stored;
        EXPECT_TRUE(loadOptions(stored));
        return recordOf(stored);
    }
    std::string fileBytes(const std::string &name) const {
        std::ifstream in(user.path() + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void writeFile(const std::string &name, const std::string &bytes) const {
        std::ofstream(user.path() + "/" + name, std::ios::binary) << bytes;
    }

    TempFolder user;
    FakeDataProtection protection;
    FakeMessageBoxes boxes;
    FakeLinkUi ui;
    ZynLink link{ui};
};
