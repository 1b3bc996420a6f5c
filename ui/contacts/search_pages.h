#pragma once

#include <string>
#include <vector>

#include "core/qid.h"
#include "platform/gui/property_page.h"

class CSearchWizard;
class wxListCtrl;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
struct ServerInfo;

// A page of the find wizard: its buttons when it becomes active, and where Next and
// Back lead.
class CSearchPage : public PropertyPage {
protected:
    CSearchPage(CSearchWizard &wizard, int templateId, const char *title, int buttons);
    void OnSetActive() override;
    int OnWizardBack() override;

    CSearchWizard &wizard_;
    int buttons_;
};

// How to search.
class CSearchModeDlg : public CSearchPage {
public:
    explicit CSearchModeDlg(CSearchWizard &wizard);
    void OnInitPage() override;
    int OnWizardNext() override;

private:
    wxRadioButton *modes_[4] = {};
};

// One number, optionally "@" and the server's domain.
class CSearchUINDlg : public CSearchPage {
public:
    explicit CSearchUINDlg(CSearchWizard &wizard);
    void OnInitPage() override;
    int OnWizardNext() override;
    const QID &qid() const { return qid_; }

private:
    QID qid_;
};

// Nick and e-mail address, both may be empty.
class CSearchCustomDlg : public CSearchPage {
public:
    explicit CSearchCustomDlg(CSearchWizard &wizard);
    void OnInitPage() override;
    bool OnKillActive() override;
    int OnWizardNext() override;
    const std::string &nick() const { return nick_; }
    const std::string &email() const { return email_; }

private:
    std::string nick_;
    std::string email_;
};

// The servers the own server knows; asked for once, when the page is first shown.
class CSearchServerDlg : public CSearchPage {
public:
    explicit CSearchServerDlg(CSearchWizard &wizard);
    void OnInitPage() override;
    int OnWizardNext() override;
    void onServerListReply(const std::vector<ServerInfo> &servers);
    // The domain of the row chosen; empty when none is.
    std::string selectedDomain() const;

private:
    wxListCtrl *list_ = nullptr;
    wxStaticText *status_ = nullptr;
    std::vector<std::string> domains_;
};
