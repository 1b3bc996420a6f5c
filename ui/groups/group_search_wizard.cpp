/*
 * Builds the four-page group search wizard: mode, type, results and finish. It keeps each page as
 * a member so that server replies can be routed to the page they concern. A list, info or enter
 * reply goes to its page only while that page is active. List and info replies that arrive on any
 * other page go to OnReplyDropped, so the result page does not stay waiting. GroupTypeHasPlugin is
 * the shared check of whether a group's type can be used.
 */
#include "ui/groups/group_search_wizard.h"

#include "core/group.h"
#include "core/link.h"
#include "platform/gui/dialog_end.h"

namespace {

constexpr int kWizardId = 5012;
const wxSize kPageSize(380, 240);

}  // namespace

// True only when the type is known and a plug-in is registered under its plugin name.
bool GroupTypeHasPlugin(const ZynLink &link, int type) {
    const GroupTypeInfo *info = link.getGroupTypeInfo(type);
    return info && getGroupPluginInfo(info->pluginName) != nullptr;
}

CGroupSearchWizard::CGroupSearchWizard(ZynLink &link)
    : WizardSheet(nullptr, kWizardId, kPageSize,
                  wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      ZynWindow(WINDOW_GROUP_SEARCH, nullptr),
      link(link),
      modePage(new CGroupSearchModePage(*this)),
      typePage(new CGroupSearchTypePage(*this)),
      resultPage(new CGroupSearchResultPage(*this)),
      finishPage(new CGroupSearchFinishPage(*this)) {
    // AddPage order sets the stepping order: mode, type, results, finish.
    AddPage(modePage);
    AddPage(typePage);
    AddPage(resultPage);
    AddPage(finishPage);
    PlaceGroupWindow(*this);
    Start();
}

void CGroupSearchWizard::OnGroupList(std::vector<std::unique_ptr<GroupInfo>> &&groups) {
    if (GetActivePage() == resultPage) {
        resultPage->OnGroupList(std::move(groups));
    } else {
        resultPage->OnReplyDropped();
    }
}

void CGroupSearchWizard::OnGroupInfo(std::unique_ptr<GroupInfo> &&group) {
    if (GetActivePage() == resultPage) {
        resultPage->OnGroupInfo(std::move(group));
    } else {
        resultPage->OnReplyDropped();
    }
}

void CGroupSearchWizard::OnEnterReply(uint32_t groupId, uint16_t error) {
    // An enter reply that arrives away from the finish page is dropped without changing seq.
    if (GetActivePage() == finishPage) finishPage->OnEnterReply(groupId, error);
}

const GroupInfo *CGroupSearchWizard::chosenGroup() const {
    return resultPage->GetSelectedGroup();
}

void CGroupSearchWizard::onSendError(uint32_t) {
    // A send error on the result page is a search time-out, and on the finish page an enter
    // time-out. On any other page it ends a search wait silently.
    if (GetActivePage() == resultPage) {
        resultPage->OnTimeout();
    } else if (GetActivePage() == finishPage) {
        finishPage->OnTimeout();
    } else {
        resultPage->OnReplyDropped();
    }
}

void CGroupSearchWizard::close() {
    EndDialogAsShown(*this, wxID_CANCEL);
}

CGroupSearchTypePage::CGroupSearchTypePage(CGroupSearchWizard &wizard)
    : GroupTypePage(GROUP_PAGE_SEARCH_TYPE, wizard, wizard.link, false) {}

void CGroupSearchTypePage::TakeChoice(long row) {
    // The row index is used as the type number in the list request.
    chosenType = static_cast<int>(row);
}
