#pragma once

#include <wx/listctrl.h>

#include <cstdint>
#include <vector>

#include "ui/history/msg_list_model.h"
#include "ui/history/msg_pane.h"

class CMsgView;
class TextExport;
class ZynLink;
struct ExportTexts;

// The upper right pane: the messages of the owner chosen in the tree, oldest first. A
// virtual list: a row's texts are made only when the row is drawn.
class CMsgListView : public MsgPane<wxListView> {
public:
    CMsgListView(wxWindow *parent, const ZynLink &link);

    void SetView(CMsgView *view) { view_ = view; }

    // Every stored message of owner, row 0 (the oldest) selected; nullptr empties it.
    void ShowMsgs(const MsgOwner *owner);
    void ClearAll();
    const MsgListModel &model() const { return rows_; }
    // The selected rows, ascending.
    std::vector<size_t> SelectedRows() const;

    // Deletes the selected rows' stored messages; a row goes only when its delete did.
    void DeleteSelected();
    // The selected rows as records, each with its own sender.
    void ExportSelected(TextExport &file, const ExportTexts &texts) const;

protected:
    wxString OnGetItemText(long item, long column) const override;
    wxItemAttr *OnGetItemAttr(long item) const override;

private:
    void OnItemSelected(wxListEvent &event);
    void OnContextMenu(wxContextMenuEvent &event);

    const ZynLink &link_;
    MsgListModel rows_;
    CMsgView *view_ = nullptr;
    mutable wxItemAttr rowLook_;
};
