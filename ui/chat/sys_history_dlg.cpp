/*
 * Lists the stored system messages in a list that asks CellText for each cell and holds no text
 * itself. rows_ is filled once by loadSystem in the constructor. Each change to rows_ is followed
 * by resetting the list's item count, so the list never asks for a row that is gone. close empties
 * rows_ and the list before ending the dialog.
 */
#include "ui/chat/sys_history_dlg.h"

#include <wx/button.h>
#include <wx/listbase.h>

#include "core/records.h"
#include "platform/gui/dialog_end.h"
#include "platform/gui/message_box.h"
#include "res/strings.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/chat/chat_control_ids.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/widgets/local_time.h"

namespace {

constexpr int kButtonMargin = 5;

}  // namespace

CSysHistoryDlg::CSysHistoryDlg(wxWindow *owner)
    : CMyDlg(owner, IDD_SYS_HISTORY, wxString::FromUTF8("历史事件: Talvo 服务器消息"),
             wxSize(420, 300),
             wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX),
      ZynWindow(WINDOW_SYS_HISTORY, nullptr) {
    list_ = new CListCtrlEx(this, IDC_SYS_LIST, wxDefaultPosition, wxDefaultSize, true);
    list_->SetFullRowSel(true);
    const int headers[] = {126, 159, 160, 161};
    const int widths[] = {80, 90, 80, 140};
    // The four columns pair headers and widths by index, in the order CellText's switch uses:
    // number, date, time, text.
    for (int column = 0; column < 4; ++column) {
        list_->InsertColumn(column, StringFromId(headers[column]), wxLIST_FORMAT_LEFT,
                            widths[column]);
    }
    list_->SetTextSource([this](long row, int column) { return CellText(row, column); });
    delete_ = new wxButton(this, IDC_SYS_DELETE, wxString::FromUTF8("删除"), wxPoint(5, 0));
    // delete_ sits at x 5, so this one starts 5 pixels past its right edge; a 75-pixel delete_
    // puts it at x 85.
    deleteAll_ = new wxButton(this, IDC_SYS_DELETE_ALL, wxString::FromUTF8("删除全部"),
                              wxPoint(10 + delete_->GetSize().x, 0));
    // No position here: OnSize puts it at the right edge.
    close_ = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("关闭"));

    rows_.loadSystem();
    // The item count must match rows_, since CellText is asked for rows 0 to count-1.
    list_->SetItemCount(static_cast<long>(rows_.size()));

    Bind(wxEVT_SIZE, &CSysHistoryDlg::OnSize, this);
    list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, &CSysHistoryDlg::OnDblClk, this);
    delete_->Bind(wxEVT_BUTTON, &CSysHistoryDlg::OnDelete, this);
    deleteAll_->Bind(wxEVT_BUTTON, &CSysHistoryDlg::OnDeleteAll, this);
    close_->Bind(wxEVT_BUTTON, &CSysHistoryDlg::OnCancel, this);
    PlaceBesideOwner();
    Show();
}

wxString CSysHistoryDlg::CellText(long row, int column) const {
    // A row outside the model gives an empty cell instead of an out-of-range read.
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return {};
    const ZynMsg &msg = rows_.msg(static_cast<size_t>(row));
    switch (column) {
        case 0:
            return wxString::Format("%u", msg.qid.uin);
        case 1:
            // Date and time come from the same stored time, split over two columns.
            return wxString::FromUTF8(localTimeText(msg.when, "%Y-%m-%d"));
        case 2:
            return wxString::FromUTF8(localTimeText(msg.when, "%H:%M:%S"));
        default:
            return GetMsgText(msg);
    }
}

void CSysHistoryDlg::OnSize(wxSizeEvent &event) {
    // The buttons sit kButtonMargin above the bottom and the list ends as far above
    // them; the desktop's buttons are taller than the 20 pixels the gaps were made for.
    wxSize client = GetClientSize();
    // With a client height of 300 and 23-pixel buttons, top is 300-5-23 = 272 and the list is 267
    // high.
    int top = client.y - kButtonMargin - close_->GetSize().y;
    list_->SetSize(0, 0, client.x, top - kButtonMargin);
    delete_->Move(delete_->GetPosition().x, top);
    deleteAll_->Move(deleteAll_->GetPosition().x, top);
    // Close is right-aligned, kButtonMargin from the edge. The delete buttons keep their x from
    // the constructor.
    close_->Move(client.x - kButtonMargin - close_->GetSize().x, top);
    // Skip lets the default size handling run as well.
    event.Skip();
}

void CSysHistoryDlg::OnDblClk(wxListEvent &) {
    long row = list_->GetSelectedItem();
    // -1 means no row is selected, so nothing opens.
    if (row < 0) return;
    // The system-message window keeps a copy of its own.
    windowSlots().sysMsg.open(rows_.msg(static_cast<size_t>(row)));
}

void CSysHistoryDlg::OnDelete(wxCommandEvent &) {
    long row = list_->GetSelectedItem();
    if (row < 0) {
        MessageBoxById(IDS_CHOOSE_RECORD, IDS_ERROR, this, MB_OK);
        return;
    }
    // Later rows shift up by one, so the count is reset and the visible rows are redrawn.
    rows_.remove(static_cast<size_t>(row));
    list_->SetItemCount(static_cast<long>(rows_.size()));
    list_->RefreshItems();
}

void CSysHistoryDlg::OnDeleteAll(wxCommandEvent &) {
    if (MessageBoxById(IDS_DELETE_SYS_MSGS_ASK, IDS_WARNING, this, MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    // Only a Yes answer reaches removeAll.
    rows_.removeAll();
    list_->SetItemCount(0);
    list_->RefreshItems();
}

void CSysHistoryDlg::ClearRows() {
    // The count goes to 0 with the model, so the list asks CellText for no row that was just
    // cleared.
    rows_.clear();
    list_->SetItemCount(0);
}

void CSysHistoryDlg::OnCancel(wxCommandEvent &) {
    close();
}

void CSysHistoryDlg::close() {
    ClearRows();
    EndDialogAsShown(*this, wxID_CANCEL);
}
