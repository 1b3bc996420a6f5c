/*
 * Shows one owner's messages in a virtual report list backed by a MsgListModel. The control keeps
 * only a row count and asks OnGetItemText and OnGetItemAttr for each row as it draws it. Selecting
 * a row passes its message to the attached CMsgView, and the manager window deletes and exports
 * through the selected rows.
 */
#include "ui/history/msg_list_view.h"

#include "core/records.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/app/zyn_app.h"
#include "ui/history/msg_export_model.h"
#include "ui/history/msg_mgr_ids.h"
#include "ui/history/msg_mgr_settings_model.h"
#include "ui/history/msg_view.h"
#include "ui/widgets/local_time.h"

namespace {

struct Column {
    int header;
    int width;
};
// Sender, date, time and content, in the column order that OnGetItemText switches on.
constexpr Column kColumns[] = {
    {IDS_SENDER, 100}, {IDS_DATE, 100}, {IDS_TIME, 100}, {IDS_CONTENT, 500}};

}  // namespace

CMsgListView::CMsgListView(wxWindow *parent, const ZynLink &link)
    : MsgPane(&MsgMgrSettings::listText, &MsgMgrSettings::listBack, parent, IDC_MSG_LIST,
              wxDefaultPosition, wxDefaultSize,
              wxLC_REPORT | wxLC_VIRTUAL | wxLC_HRULES | wxLC_VRULES),
      link_(link) {
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        AppendColumn(StringFromId(kColumns[i].header), wxLIST_FORMAT_LEFT, kColumns[i].width);
    }
    Bind(wxEVT_LIST_ITEM_SELECTED, &CMsgListView::OnItemSelected, this);
    Bind(wxEVT_CONTEXT_MENU, &CMsgListView::OnContextMenu, this);
}

void CMsgListView::ShowMsgs(const MsgOwner *owner) {
    ClearAll();
    rows_.show(link_, owner);
    // The count is set only after the model is filled, so the control asks for row texts only
    // within it.
    SetItemCount(static_cast<long>(rows_.size()));
    Refresh();
    if (rows_.size() > 0) {
        Select(0);
        Focus(0);
    } else if (view_) {
        view_->ShowMsg(nullptr);
    }
}

void CMsgListView::ClearAll() {
    // Only the rows go: the columns stay.
    for (long row = GetFirstSelected(); row != -1; row = GetNextSelected(row)) Select(row, false);
    rows_.clear();
    SetItemCount(0);
    Refresh();
}

std::vector<size_t> CMsgListView::SelectedRows() const {
    std::vector<size_t> rows;
    for (long row = GetFirstSelected(); row != -1; row = GetNextSelected(row))
        rows.push_back(static_cast<size_t>(row));
    return rows;
}

void CMsgListView::DeleteSelected() {
    // The model gets ascending indices, in the order GetNextSelected yields them.
    std::vector<size_t> removed = rows_.deleteRows(SelectedRows());
    if (removed.empty()) return;
    // The rows below a removed one move up: the selection is taken off the rows that
    // remain at the end, then what is left unselected.
    for (size_t row : SelectedRows()) Select(static_cast<long>(row), false);
    SetItemCount(static_cast<long>(rows_.size()));
    Refresh();
}

void CMsgListView::ExportSelected(TextExport &file, const ExportTexts &texts) const {
    for (size_t row : SelectedRows())
        WriteMsgRecord(file, rows_.msg(row), rows_.sender(row), texts);
}

wxString CMsgListView::OnGetItemText(long item, long column) const {
    // A row past the model gives an empty cell instead of reading out of range.
    if (item < 0 || static_cast<size_t>(item) >= rows_.size()) return {};
    const ZynMsg &msg = rows_.msg(static_cast<size_t>(item));
    switch (column) {
        case 0:
            // Senders are stored in code page 936 and converted on every draw.
            return textFromGbk(rows_.sender(static_cast<size_t>(item)));
        case 1:
            return wxString::FromUTF8(localTimeText(msg.when, "%Y-%m-%d"));
        case 2:
            return wxString::FromUTF8(localTimeText(msg.when, "%H:%M:%S"));
        default:
            return OneLine(GetMsgText(msg));
    }
}

wxItemAttr *CMsgListView::OnGetItemAttr(long) const {
    // One member serves every row and is rebuilt from the pane's current colours on each call, so
    // a colour change shows at the next redraw.
    rowLook_ = wxItemAttr(PaneColour(textColour()), PaneColour(backColour()), wxNullFont);
    return &rowLook_;
}

void CMsgListView::OnItemSelected(wxListEvent &event) {
    long row = event.GetIndex();
    if (view_ && row >= 0 && static_cast<size_t>(row) < rows_.size())
        view_->ShowMsg(&rows_.msg(static_cast<size_t>(row)));
    // Skip passes the event on to other handlers after the view is updated.
    event.Skip();
}

void CMsgListView::OnContextMenu(wxContextMenuEvent &) {
    ShowMenu();
}
