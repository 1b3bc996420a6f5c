/*
 * Shows a contact's stored messages as a virtual list box whose rows are drawn by hand.
 * LoadHistory asks HistoryListModel for the messages and keeps in texts_ one display string per
 * model entry, at the same index, so model entry i and row i mean the same message. Copy, cut and
 * delete act on the selected row and update both sides together. A row's height comes from
 * counting the line breaks in its string against one cached line height, and drawing splits the
 * string at the same breaks.
 */
#include "ui/chat/history_list_box.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include "core/link.h"
#include "platform/gui/colorref.h"
#include "platform/gui/popup_menus.h"
#include "platform/gui/text_codec.h"
#include "res/pictures.h"
#include "ui/app/main_window.h"
#include "ui/app/zyn_app.h"
#include "ui/widgets/gfx_popup_menu.h"

namespace {

// Caps the extra lines a row is measured for: an entry with more than ten breaks still gets only
// eleven lines' height.
constexpr int kMaxExtraLines = 10;
const wxString kLineBreak = "\r\n";

// The entry's lines: the text split at each "\r\n", the breaks left out.
wxArrayString entryLines(const wxString &text) {
    wxArrayString lines;
    size_t start = 0;
    for (size_t at = text.find(kLineBreak); at != wxString::npos;
         at = text.find(kLineBreak, start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + kLineBreak.size();
    }
    // The piece after the last break is always added, so "a\r\nb" gives ["a", "b"], a trailing
    // break gives a last empty line, and text without a break gives one line.
    lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

CHistoryListBox::CHistoryListBox(wxWindow *parent, wxWindowID id)
    : wxVListBox(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN) {
    // Starts empty; rows appear only once LoadHistory or ClearHistory calls Refill.
    SetItemCount(0);
    Bind(wxEVT_RIGHT_DOWN, &CHistoryListBox::OnRButtonDown, this);
}

bool CHistoryListBox::LoadHistory(const QID &qid) {
    ZynLink &link = mainWindow()->GetLink();
    // Only the entries the model appends from here on get display strings, so texts_ stays
    // index-aligned with the model even when the list already held entries.
    size_t before = model_.size();
    if (!model_.loadContact(link, qid)) return false;
    wxString nick;
    // The contact's nick is decoded from GBK once for the whole batch.
    if (const ZynContact *contact = link.findContact(qid)) nick = textFromGbk(contact->nick);
    for (size_t i = before; i < model_.size(); ++i) texts_.push_back(EntryFor(model_.msg(i), nick));
    Refill();
    return true;
}

wxString CHistoryListBox::EntryFor(const ZynMsg &msg, const wxString &contactNick) const {
    // Incoming messages are labelled with the contact's nick, all others with the user's own nick.
    wxString name = (msg.flags & MSG_FLAG_INCOMING)
                        ? contactNick
                        : textFromGbk(mainWindow()->GetLink().myInfo.nick);
    return wxString::FromUTF8(HistoryListModel::headerTime(msg.when)) + "   " + name + kLineBreak +
           GetMsgText(msg);
}

void CHistoryListBox::ClearHistory() {
    model_.clear();
    texts_.clear();
    Refill();
}

void CHistoryListBox::Refill() {
    // The item count must match texts_ before repainting, because measuring and drawing index
    // texts_ by row.
    SetItemCount(texts_.size());
    RefreshAll();
}

bool CHistoryListBox::SetFont(const wxFont &font) {
    // Zero makes LineHeight measure again with the new font on its next call.
    lineHeight_ = 0;
    return wxVListBox::SetFont(font);
}

// A line's full height, not only its ascent: with the desktop's fonts the descent is
// large enough that rows of ascents would cut the lower lines off.
int CHistoryListBox::LineHeight() const {
    if (lineHeight_ == 0) {
        wxClientDC dc(const_cast<CHistoryListBox *>(this));
        dc.SetFont(GetFont());
        lineHeight_ = dc.GetCharHeight();
    }
    return lineHeight_;
}

wxCoord CHistoryListBox::OnMeasureItem(size_t n) const {
    int line = LineHeight();
    int breaks = 0;
    const wxString &text = texts_[n];
    for (size_t at = text.find(kLineBreak); at != wxString::npos && breaks < kMaxExtraLines;
         at = text.find(kLineBreak, at + kLineBreak.size())) {
        ++breaks;
    }
    // A header plus a two-line body holds two breaks, so the row is 3 × line high; counting stops
    // at kMaxExtraLines.
    return line * (1 + breaks);
}

void CHistoryListBox::OnDrawBackground(wxDC &dc, const wxRect &rect, size_t n) const {
    // The selection is painted only while the list has focus; otherwise a selected row looks like
    // any other.
    bool highlighted = IsSelected(n) && HasFocus();
    dc.SetBrush(
        wxSystemSettings::GetColour(highlighted ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_WINDOW));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(rect);
}

void CHistoryListBox::OnDrawItem(wxDC &dc, const wxRect &rect, size_t n) const {
    wxArrayString lines = entryLines(texts_[n]);
    int line = dc.GetCharHeight();
    int top = rect.y;
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Lines that would start at or below the row's bottom are not drawn, which also drops the
    // lines beyond the kMaxExtraLines measured for.
    for (size_t i = 0; i < lines.size() && top < rect.GetBottom(); ++i) {
        // The first line (time and name) gets one colour, every body line the other.
        dc.SetTextForeground(colourFromRef(i == 0 ? 0x0000FF : 0xFF0000));
        dc.DrawText(lines[i], rect.x, top);
        top += line;
    }
}

void CHistoryListBox::OnRButtonDown(wxMouseEvent &event) {
    // The row under the pointer is selected first because the three commands act on the selection,
    // not on the click position.
    int entry = VirtualHitTest(event.GetPosition().y);
    if (entry == wxNOT_FOUND) return;
    SetSelection(entry);
    CGfxPopupMenu menu;
    menu.InsertBitmapItem(ID_RECORD_COPY, IDB_COPY, wxString::FromUTF8("复制记录"));
    menu.InsertBitmapItem(ID_RECORD_CUT, IDB_CUT, wxString::FromUTF8("剪切记录"));
    menu.InsertBitmapItem(ID_RECORD_DELETE, IDB_DELETE, wxString::FromUTF8("删除记录"));
    // A dismissed menu yields a value that matches no command and falls to default.
    switch (popupMenus().choose(this, menu, event.GetPosition())) {
        case ID_RECORD_COPY:
            OnCopy();
            break;
        case ID_RECORD_CUT:
            OnCut();
            break;
        case ID_RECORD_DELETE:
            OnDelete();
            break;
        default:
            break;
    }
    event.Skip();
}

bool CHistoryListBox::OnCopy() {
    int entry = GetSelection();
    // Without a selection, or when the clipboard cannot be opened, nothing is copied and false is
    // returned.
    if (entry == wxNOT_FOUND || !wxTheClipboard->Open()) return false;
    // The entry's whole text, header line included, goes to the clipboard.
    bool copied = wxTheClipboard->SetData(new wxTextDataObject(texts_[entry]));
    wxTheClipboard->Close();
    return copied;
}

void CHistoryListBox::OnCut() {
    int entry = GetSelection();
    if (entry == wxNOT_FOUND) return;
    // The model calls back into OnCopy for the same selected entry and deletes the record only
    // when the copy succeeded; texts_ loses the row only then, so a failed copy leaves both sides
    // untouched.
    if (model_.cut(entry, [this](const ZynMsg &) { return OnCopy(); })) {
        texts_.erase(texts_.begin() + entry);
        Refill();
    }
}

void CHistoryListBox::OnDelete() {
    int entry = GetSelection();
    if (entry == wxNOT_FOUND) return;
    // The stored record is deleted along with the row, and the selection is then cleared so no
    // stale index stays selected.
    model_.remove(entry);
    texts_.erase(texts_.begin() + entry);
    SetSelection(wxNOT_FOUND);
    Refill();
}
