/*
 * Drives WizardSheet and PropertySheet through ScriptedPage. It logs init, activation, OK and
 * finish into a shared vector and answers the leave, next, back and finish questions as its fields
 * say. The wizard moves to the page id OnWizardNext returns, builds a page only when it is first
 * shown, and takes its buttons from each page's OnSetActive. The property sheet builds every page
 * at the start; on OK it asks the active page to leave, then calls OnOK on each page that was
 * shown.
 */
#include "platform/gui/wizard_sheet.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "platform/gui/property_sheet.h"
#include "tests/ui/harness.h"

namespace {

// A page that logs what the sheet asks of it and answers as scripted.
class ScriptedPage : public PropertyPage {
public:
    // log is held by reference and must outlive the page; buttons is the PSWIZB_ mask the page
    // sets when it becomes active.
    ScriptedPage(int id, std::vector<std::string> &log, int buttons = 0)
        : PropertyPage(id, wxString::Format("page %d", id)), log_(log), buttons_(buttons) {}

    // kGoOn moves to the neighbour, a page id jumps to that page, and PropertyPage::kStay keeps
    // the current page.
    int next = kGoOn;
    int back = kGoOn;
    // False refuses to leave the page, which blocks both moving on and OK.
    bool leave = true;
    bool finish = true;

    void OnInitPage() override {
        log_.push_back("init " + std::to_string(GetTemplateId()));
        new wxStaticText(this, wxID_ANY, GetPageTitle());
    }
    void OnSetActive() override {
        log_.push_back("active " + std::to_string(GetTemplateId()));
        // The buttons are set only when the top-level parent is a wizard, so pages in a
        // PropertySheet leave them alone.
        if (auto *wizard = dynamic_cast<WizardSheet *>(wxGetTopLevelParent(this))) {
            wizard->SetWizardButtons(buttons_);
        }
    }
    bool OnKillActive() override { return leave; }
    void OnOK() override { log_.push_back("ok " + std::to_string(GetTemplateId())); }
    int OnWizardNext() override { return next; }
    int OnWizardBack() override { return back; }
    bool OnWizardFinish() override {
        log_.push_back("finish " + std::to_string(GetTemplateId()));
        return finish;
    }

private:
    std::vector<std::string> &log_;
    int buttons_;
};

}  // namespace

TEST(WizardSheet, NavigatesByPageIdAndBuildsPagesWhenFirstShown) {
    std::vector<std::string> log;
    // Modeless and made with new: a finished modeless wizard destroys itself, which the destroy
    // handler records.
    auto *wizard = new WizardSheet(nullptr, 5000, wxSize(300, 200));
    auto *mode = new ScriptedPage(150, log, PSWIZB_NEXT);
    auto *middle = new ScriptedPage(829, log, PSWIZB_BACK | PSWIZB_NEXT);
    auto *last = new ScriptedPage(206, log, PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
    wizard->AddPage(mode);
    wizard->AddPage(middle);
    wizard->AddPage(last);
    bool destroyed = false;
    wizard->Bind(wxEVT_DESTROY, [&destroyed, wizard](wxWindowDestroyEvent &e) {
        if (e.GetEventObject() == wizard) destroyed = true;
        // Skip lets the default destroy handling go on.
        e.Skip();
    });
    wizard->Start();
    // The wizard takes the first page's title.
    EXPECT_EQ(wizard->GetTitle(), "page 150");
    EXPECT_EQ(log, (std::vector<std::string>{"init 150", "active 150"}));

    auto *back = wxWindow::FindWindowById(ID_WIZBACK, wizard);
    auto *next = wxWindow::FindWindowById(ID_WIZNEXT, wizard);
    auto *finish = wxWindow::FindWindowById(ID_WIZFINISH, wizard);
    ASSERT_TRUE(back && next && finish);
    EXPECT_FALSE(back->IsEnabled());
    EXPECT_TRUE(next->IsShown() && next->IsEnabled());
    // On a page asking for Next only, Back is disabled and Finish hidden.
    EXPECT_FALSE(finish->IsShown());

    mode->next = 206;  // straight to the last page
    wizard->PressNext();
    EXPECT_EQ(wizard->GetActivePage(), last);
    // Jumping by id skips the middle page, which is never built.
    EXPECT_FALSE(middle->IsInitialised());
    EXPECT_FALSE(next->IsShown());
    EXPECT_TRUE(finish->IsShown());
    EXPECT_FALSE(finish->IsEnabled());  // disabled Finish
    // A disabled Finish does nothing, so the wizard stays.
    wizard->PressFinish();
    EXPECT_FALSE(destroyed);

    wizard->PressBack();  // the neighbour
    EXPECT_EQ(wizard->GetActivePage(), middle);
    middle->leave = false;  // a field that does not read keeps the page
    wizard->PressNext();
    EXPECT_EQ(wizard->GetActivePage(), middle);
    middle->leave = true;
    // kStay keeps the page even though leaving is allowed.
    middle->next = PropertyPage::kStay;
    wizard->PressNext();
    EXPECT_EQ(wizard->GetActivePage(), middle);
    middle->next = PropertyPage::kGoOn;
    wizard->PressNext();
    EXPECT_EQ(wizard->GetActivePage(), last);

    wizard->SetWizardButtons(PSWIZB_FINISH);
    wizard->EnableCancel(false);
    EXPECT_FALSE(wizard->Close());  // the close box is refused while Cancel is off
    // OnWizardFinish returning false keeps the wizard open.
    last->finish = false;
    wizard->PressFinish();
    EXPECT_FALSE(destroyed);
    last->finish = true;
    wizard->PressFinish();
    // Destruction is deferred, so pending events must run before the handler sees it.
    pumpPending();
    EXPECT_TRUE(destroyed);  // a modeless wizard goes when it is done
    EXPECT_EQ(log.back(), "finish 206");
}

TEST(WizardSheet, ModalWizardReturnsHowItEnded) {
    std::vector<std::string> log;
    WizardSheet wizard(nullptr, 5001, wxSize(200, 100));
    wizard.AddPage(new ScriptedPage(1, log, PSWIZB_FINISH));
    whenModal(&wizard, [&wizard] { wizard.PressFinish(); });
    // RunModal returns ID_WIZFINISH after Finish and wxID_CANCEL after Cancel.
    EXPECT_EQ(wizard.RunModal(), ID_WIZFINISH);
    whenModal(&wizard, [&wizard] { wizard.PressCancel(); });
    EXPECT_EQ(wizard.RunModal(), wxID_CANCEL);
}

TEST(PropertySheet, OkAsksTheActivePageThenEveryShownPage) {
    std::vector<std::string> log;
    PropertySheet sheet(nullptr, 5002, "settings", true);
    auto *general = new ScriptedPage(1, log);
    auto *reply = new ScriptedPage(2, log);
    sheet.AddPage(general);
    sheet.AddPage(reply);
    sheet.AddPage(new ScriptedPage(3, log));
    int result = -1;
    whenModal(&sheet, [&] {
        general->leave = false;
        // SetActivePage asks the current page to leave first and fails when it refuses.
        EXPECT_FALSE(sheet.SetActivePage(1));
        general->leave = true;
        EXPECT_TRUE(sheet.SetActivePage(1));
        reply->leave = false;
        sheet.PressOK();  // refused by the active page
        reply->leave = true;
        sheet.PressOK();
    });
    result = sheet.RunModal();
    // OnOK runs in page order on pages 1 and 2 only; page 3 was built but never shown, so it takes
    // no OK.
    EXPECT_EQ(result, wxID_OK);
    // Every page is built at the start, for the sheet's size; only shown pages take OK.
    EXPECT_EQ(log, (std::vector<std::string>{"init 1", "init 2", "init 3", "active 1", "active 2",
                                             "ok 1", "ok 2"}));
}
