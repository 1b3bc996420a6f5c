#pragma once

#include <wx/vlbox.h>

#include <vector>

#include "core/qid.h"
#include "ui/chat/history_list_model.h"

class ZynMsg;

// Commands of the history list's context menu.
enum : int {
    ID_RECORD_COPY = 32798,
    ID_RECORD_CUT = 32799,
    ID_RECORD_DELETE = 32800,
};

// The recent history of one contact beside the send window and the viewer: one entry
// per message, newest first, a red header line (time and name) over the text in blue.
// Its context menu copies, cuts or deletes the entry under the pointer.
class CHistoryListBox : public wxVListBox {
public:
    CHistoryListBox(wxWindow *parent, wxWindowID id);

    // Appends the contact's newest stored messages; false, adding nothing, when the link
    // does not know the contact.
    bool LoadHistory(const QID &qid);
    // Empties the list (the owning window does when it closes its history panel).
    void ClearHistory();

    // The whole text of entry i: header line, "\r\n", the message's display text.
    const wxString &EntryText(size_t i) const { return texts_[i]; }

    // The commands of the context menu, on the selected entry.
    bool OnCopy();
    void OnCut();
    void OnDelete();

    bool SetFont(const wxFont &font) override;

protected:
    wxCoord OnMeasureItem(size_t n) const override;
    void OnDrawItem(wxDC &dc, const wxRect &rect, size_t n) const override;
    void OnDrawBackground(wxDC &dc, const wxRect &rect, size_t n) const override;

private:
    void OnRButtonDown(wxMouseEvent &event);
    wxString EntryFor(const ZynMsg &msg, const wxString &contactNick) const;
    void Refill();

    int LineHeight() const;

    HistoryListModel model_;
    std::vector<wxString> texts_;
    // Measured once for the font: a device context for each row measured cost about a
    // millisecond apiece.
    mutable int lineHeight_ = 0;
};
