#pragma once

#include <wx/listbase.h>

#include "core/zyn_window.h"
#include "ui/chat/history_list_model.h"
#include "ui/widgets/my_dlg.h"

class CListCtrlEx;
class wxButton;

// The stored system messages, newest first: opened in the system-message window by a
// double click, deleted one or all at a time. Filled once when it opens.
class CSysHistoryDlg : public CMyDlg, public ZynWindow {
public:
    explicit CSysHistoryDlg(wxWindow *owner);

    void close() override;

private:
    void OnSize(wxSizeEvent &event);
    void OnDblClk(wxListEvent &event);
    void OnDelete(wxCommandEvent &event);
    void OnDeleteAll(wxCommandEvent &event);
    void OnCancel(wxCommandEvent &event);
    void ClearRows();
    wxString CellText(long row, int column) const;

    HistoryListModel rows_;
    CListCtrlEx *list_;
    wxButton *delete_;
    wxButton *deleteAll_;
    wxButton *close_;
};
