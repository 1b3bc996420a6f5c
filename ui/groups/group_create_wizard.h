#pragma once

#include <string>

#include "core/zyn_window.h"
#include "platform/gui/wizard_sheet.h"
#include "ui/app/waiting_windows.h"
#include "ui/groups/group_wizard_pages.h"

class CGroupCreateFinishPage;
class GbkLimitedText;
class ZynLink;

// The wizard that makes a group at the server: a type, a name and a password, then the
// request. Modeless; the main window opens at most one and hands it the create reply.
class CGroupCreateWizard : public WizardSheet, public ZynWindow, public GroupCreateReplies {
public:
    explicit CGroupCreateWizard(ZynLink &link);

    // Shown while the finish page is active.
    void OnCreateReply(uint32_t groupId) override;
    std::string chosenPluginName() const override { return pluginName; }
    std::string groupName() const override { return name; }
    // A time-out of the create request.
    void onSendError(uint32_t seq) override;
    void close() override;

    ZynLink &link;
    int typeIndex = -1;
    std::string pluginName;
    std::string name;      // code page 936
    std::string password;  // code page 936

private:
    CGroupCreateFinishPage *finish_;
};

class CGroupCreateTypePage : public GroupTypePage {
public:
    explicit CGroupCreateTypePage(CGroupCreateWizard &wizard);

private:
    void TakeChoice(long row) override;

    CGroupCreateWizard &owner_;
};

class CGroupCreateBasicPage : public PropertyPage {
public:
    explicit CGroupCreateBasicPage(CGroupCreateWizard &wizard);

    void OnInitPage() override;
    void OnSetActive() override;
    bool OnKillActive() override;

private:
    CGroupCreateWizard &wizard_;
    GbkLimitedText *name_ = nullptr;
    GbkLimitedText *password_ = nullptr;
};

class CGroupCreateFinishPage : public GroupFinishPage {
public:
    explicit CGroupCreateFinishPage(CGroupCreateWizard &wizard);

    // Sends the create request when the type's plug-in is there; every time the page
    // is shown.
    void OnSetActive() override;
    void OnCreateReply(uint32_t groupId);
    void OnTimeout();

private:
    CGroupCreateWizard &owner_;
};
