#pragma once

#include <cstdint>

#include "core/zyn_window.h"
#include "platform/gui/wizard_sheet.h"
#include "ui/app/waiting_windows.h"

class CSearchAddDlg;
class CSearchCustomDlg;
class CSearchResultDlg;
class CSearchServerDlg;
class CSearchUINDlg;
class ZynLink;

// The pages, by their layouts' ids.
enum : int {
    SEARCH_PAGE_MODE = 150,
    SEARCH_PAGE_UIN = 829,
    SEARCH_PAGE_CUSTOM = 205,
    SEARCH_PAGE_SERVER = 830,
    SEARCH_PAGE_RESULT = 206,
    SEARCH_PAGE_ADD = 238,
};

// How to search.
enum : int {
    SEARCH_ONLINE = 0,  // who is online on this server
    SEARCH_UIN = 1,     // one number, here or on another server
    SEARCH_CUSTOM = 2,  // by nick and e-mail address
    SEARCH_REMOTE = 3,  // who is online on a server of the list
};

// The modeless wizard that finds users and adds one as a friend. Its key is the
// target: the domain searched ("" for this server) and the number chosen; its seq the
// pending search, add or authorisation request. Answers reach the page that asked only
// while it is the active page.
class CSearchWizard : public WizardSheet, public ZynWindow, public SearchWindowReplies {
public:
    explicit CSearchWizard(ZynLink &link);

    ZynLink &link() const { return link_; }
    // The users online, as the server last said (0: not known); taken at construction.
    uint32_t onlineCount() const { return onlineCount_; }

    CSearchUINDlg &uinPage() const { return *uin_; }
    CSearchCustomDlg &customPage() const { return *custom_; }
    CSearchServerDlg &serverPage() const { return *server_; }
    CSearchResultDlg &resultPage() const { return *result_; }
    CSearchAddDlg &addPage() const { return *add_; }

    void onSearchResult(std::vector<std::unique_ptr<SearchResult>> &&results) override;
    void onServerListReply(const std::vector<ServerInfo> &servers) override;
    void onAddFriendReply(const QID &qid, uint8_t result) override;
    void onAck(uint32_t seq) override;
    void onSendError(uint32_t seq) override;
    void close() override;

    int mode = SEARCH_ONLINE;

private:
    bool IsActive(const PropertyPage *page) const { return GetActivePage() == page; }

    ZynLink &link_;
    uint32_t onlineCount_;
    CSearchUINDlg *uin_;
    CSearchCustomDlg *custom_;
    CSearchServerDlg *server_;
    CSearchResultDlg *result_;
    CSearchAddDlg *add_;
};
