#pragma once

#include <wx/dialog.h>

#include <vector>

#include "ui/history/msg_list_model.h"

class wxChoice;
class wxListCtrl;
class wxRadioButton;
class wxTextCtrl;

// The manager's find dialog: the entered text among the chat records of one chosen
// owner, or of all. Modeless; closing hides it, and it goes with the manager.
class CMsgSearchDlg : public wxDialog {
public:
    // owners and their labels (node texts) as the friend box offers them.
    CMsgSearchDlg(wxWindow *owner, std::vector<const MsgOwner *> owners,
                  std::vector<wxString> labels);

    void OnSearch();

private:
    void OnInitDialog();
    void OnClose(wxCloseEvent &event);

    std::vector<const MsgOwner *> owners_;
    std::vector<wxString> labels_;
    wxTextCtrl *text_;
    wxChoice *friend_;
    wxRadioButton *records_;
    wxListCtrl *results_;
};
