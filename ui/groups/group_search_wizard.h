#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/zyn_window.h"
#include "platform/gui/wizard_sheet.h"
#include "ui/app/waiting_windows.h"
#include "ui/groups/group_wizard_pages.h"

class CGroupSearchFinishPage;
class CGroupSearchModePage;
class CGroupSearchResultPage;
class CGroupSearchTypePage;
class CListCtrlEx;
class GbkLimitedText;
class ZynLink;
class wxButton;
class wxRadioButton;
class wxTextCtrl;

// The wizard that finds a group, by its number or in the list of a type, and enters it.
// Modeless; the main window opens at most one and hands it the list, search and enter
// replies, which only the page that asked takes.
class CGroupSearchWizard : public WizardSheet, public ZynWindow, public GroupSearchReplies {
public:
    explicit CGroupSearchWizard(ZynLink &link);

    void OnGroupList(std::vector<std::unique_ptr<GroupInfo>> &&groups) override;
    void OnGroupInfo(std::unique_ptr<GroupInfo> &&group) override;
    void OnEnterReply(uint32_t groupId, uint16_t error) override;
    const GroupInfo *chosenGroup() const override;
    // A time-out of the pending request reaches the active page.
    void onSendError(uint32_t seq) override;
    void close() override;

    ZynLink &link;
    CGroupSearchModePage *modePage;
    CGroupSearchTypePage *typePage;
    CGroupSearchResultPage *resultPage;
    CGroupSearchFinishPage *finishPage;
};

class CGroupSearchModePage : public PropertyPage {
public:
    explicit CGroupSearchModePage(CGroupSearchWizard &wizard);

    void OnInitPage() override;
    void OnSetActive() override;
    int OnWizardNext() override;

    bool byNumber = false;
    uint32_t number = 0;

private:
    void EnableNumber(bool enable);

    CGroupSearchWizard &wizard_;
    wxRadioButton *list_ = nullptr;
    wxRadioButton *byNumber_ = nullptr;
    wxTextCtrl *number_ = nullptr;
};

class CGroupSearchTypePage : public GroupTypePage {
public:
    explicit CGroupSearchTypePage(CGroupSearchWizard &wizard);

    // The type chosen when the page was last left with next.
    int chosenType = -1;

private:
    void TakeChoice(long row) override;
};

class CGroupSearchResultPage : public PropertyPage {
public:
    explicit CGroupSearchResultPage(CGroupSearchWizard &wizard);

    void OnInitPage() override;
    void OnSetActive() override;
    int OnWizardBack() override;
    int OnWizardNext() override;
    bool OnKillActive() override;

    void OnGroupList(std::vector<std::unique_ptr<GroupInfo>> &&groups);
    void OnGroupInfo(std::unique_ptr<GroupInfo> &&group);
    void OnTimeout();
    // The reply or time-out of this page's request came while another page was shown;
    // refresh is enabled when the page is shown again.
    void OnReplyDropped();
    // Asks the server again: by number, or the list of the chosen type.
    void Refresh();
    const GroupInfo *GetSelectedGroup() const;

    std::string password;  // code page 936, taken when the page is left

private:
    void ShowRows();

    CGroupSearchWizard &wizard_;
    GroupResults results_;
    CListCtrlEx *list_ = nullptr;
    wxButton *refresh_ = nullptr;
    GbkLimitedText *password_ = nullptr;
};

class CGroupSearchFinishPage : public GroupFinishPage {
public:
    explicit CGroupSearchFinishPage(CGroupSearchWizard &wizard);

    // Sends the enter request when the chosen group's plug-in is there.
    void OnSetActive() override;
    void OnEnterReply(uint32_t groupId, uint16_t error);
    void OnTimeout();

private:
    CGroupSearchWizard &owner_;
};

// The plug-in of a group type is there (a type the catalogue does not know has none).
bool GroupTypeHasPlugin(const ZynLink &link, int type);
