/*
 * Builds the find-users wizard out of six pages and routes network replies to them. The
 * constructor creates the pages, adds them in order, places the window above and beside the main
 * window, and starts it. Each reply handler forwards to its page only while that page is the
 * active one, so a reply arriving after the user has moved to another page is dropped. A send
 * error goes to the result page if it is active, else to the add page.
 */
#include "ui/contacts/search_wizard.h"

#include "core/link.h"
#include "core/udp_session.h"
#include "platform/gui/dialog_end.h"
#include "ui/app/main_window.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/search_add_dlg.h"
#include "ui/contacts/search_result_dlg.h"
#include "ui/widgets/owned_window.h"

namespace {

constexpr int kWizardId = 5022;
const wxSize kPageSize(440, 300);

}  // namespace

// onlineCount_ is read once here, and it is 0 when there is no UDP session.
CSearchWizard::CSearchWizard(ZynLink &link)
    : WizardSheet(nullptr, kWizardId, kPageSize,
                  wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      ZynWindow(WINDOW_SEARCH, nullptr),
      link_(link),
      onlineCount_(link.udpSession ? link.udpSession->onlineCount : 0),
      uin_(new CSearchUINDlg(*this)),
      custom_(new CSearchCustomDlg(*this)),
      server_(new CSearchServerDlg(*this)),
      result_(new CSearchResultDlg(*this)),
      add_(new CSearchAddDlg(*this)) {
    if (theApp) SetIcons(theApp->mainIcons);
    AddPage(new CSearchModeDlg(*this));
    AddPage(uin_);
    AddPage(custom_);
    AddPage(server_);
    AddPage(result_);
    AddPage(add_);
    // Not the main window's child, yet where the main window, often kept on top, leaves
    // it in sight, and above it.
    wxWindow *main = mainWindow() ? mainWindow()->GetWindow() : nullptr;
    KeepAboveOwner(*this, main);
    PlaceBesideOwner(*this, main);
    Start();
}

void CSearchWizard::onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&results) {
    if (IsActive(result_)) result_->onSearchResult(std::move(results));
}

void CSearchWizard::onServerListReply(const std::vector<ServerInfo> &servers) {
    if (IsActive(server_)) server_->onServerListReply(servers);
}

// The QID in the reply is ignored, so the add page gets only the result code.
void CSearchWizard::onAddFriendReply(const QID &, uint8_t result) {
    if (IsActive(add_)) add_->onAddFriendReply(result);
}

void CSearchWizard::onAck(uint32_t) {
    if (IsActive(add_)) add_->onAck();
}

void CSearchWizard::onSendError(uint32_t) {
    if (IsActive(result_)) {
        result_->onTimeout();
    } else if (IsActive(add_)) {
        add_->onTimeout();
    }
}

void CSearchWizard::close() {
    EndDialogAsShown(*this, wxID_CANCEL);
}
