/*
 * Builds a virtual report list as a panel holding a header control above a variable list box,
 * stacked by a vertical sizer. The column definitions live in columns_: the header reads them
 * through GetColumn, DrawRow reads their widths and alignments, and a resize in the header writes
 * back through SetColumnWidth. The body asks the panel for the row height and for each row's
 * drawing, and cell texts come from the text source on every paint. So the owner must call
 * SetItemCount and RefreshItems when its data changes. Body selection, activation and right clicks
 * are sent again as wxListEvent from the panel, with the panel's id.
 */
#include "ui/widgets/list_ctrl_ex.h"

#include <wx/dc.h>
#include <wx/headerctrl.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/vlbox.h>

#include "platform/gui/colorref.h"

namespace {

// Indexed by column. ColumnColour clamps the index, so later columns reuse the last entry.
constexpr COLORREF kColumnColours[] = {0xFF0000, 0x8080FF, 0x0080FF, 0xA00000};
// Padding moves the text's start inside the cell. Margin is extra width reserved when deciding
// whether the text fits.
constexpr int kFirstPadding = 2;
constexpr int kFirstMargin = 4;
constexpr int kPadding = 6;
constexpr int kMargin = 12;
const wxString kEllipsis = "...";

}  // namespace

class ListHeader : public wxHeaderCtrl {
public:
    explicit ListHeader(CListCtrlEx *owner) : wxHeaderCtrl(owner, wxID_ANY), owner_(owner) {
        Bind(wxEVT_HEADER_RESIZING, &ListHeader::OnResizing, this);
        Bind(wxEVT_HEADER_END_RESIZE, &ListHeader::OnResizing, this);
    }

    // Must follow any change in the size of columns_; the header then asks GetColumn for each
    // index.
    void Changed() { SetColumnCount(owner_->columns_.size()); }

protected:
    const wxHeaderColumn &GetColumn(unsigned int idx) const override {
        return owner_->columns_[idx];
    }

private:
    // Both live dragging and the end of a resize write the width, so rows repaint while the user
    // drags.
    void OnResizing(wxHeaderCtrlEvent &event) {
        owner_->SetColumnWidth(event.GetColumn(), event.GetWidth());
    }

    CListCtrlEx *owner_;
};

class ListBody : public wxVListBox {
public:
    explicit ListBody(CListCtrlEx *owner)
        : wxVListBox(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                     wxBORDER_NONE | wxWANTS_CHARS),
          owner_(owner) {
        Bind(wxEVT_LISTBOX, &ListBody::OnSelected, this);
        Bind(wxEVT_LISTBOX_DCLICK, &ListBody::OnActivated, this);
        Bind(wxEVT_RIGHT_DOWN, &ListBody::OnRightDown, this);
        Bind(wxEVT_SET_FOCUS, &ListBody::OnFocusChange, this);
        Bind(wxEVT_KILL_FOCUS, &ListBody::OnFocusChange, this);
        Bind(wxEVT_KEY_DOWN, &ListBody::OnKeyDown, this);
    }

    bool HighlightsSelection() const { return HasFocus() || owner_->showSelAlways_; }

protected:
    void OnDrawItem(wxDC &dc, const wxRect &rect, size_t n) const override {
        owner_->DrawRow(dc, rect, static_cast<long>(n));
    }
    // The row drawing fills the whole row itself.
    void OnDrawBackground(wxDC &, const wxRect &, size_t) const override {}
    // Every row has the same height.
    wxCoord OnMeasureItem(size_t) const override { return owner_->GetRowHeight(); }

private:
    void OnSelected(wxCommandEvent &event) {
        owner_->SendListEvent(wxEVT_LIST_ITEM_SELECTED, event.GetSelection());
    }
    void OnActivated(wxCommandEvent &event) {
        owner_->SendListEvent(wxEVT_LIST_ITEM_ACTIVATED, event.GetSelection());
    }
    // A right click on a row focuses it and selects it first, sending SELECTED only when the
    // selection moved, then sends RIGHT_CLICK. A click below the last row does nothing.
    void OnRightDown(wxMouseEvent &event) {
        int row = VirtualHitTest(event.GetPosition().y);
        if (row != wxNOT_FOUND) {
            SetFocus();
            if (GetSelection() != row) {
                SetSelection(row);
                owner_->SendListEvent(wxEVT_LIST_ITEM_SELECTED, row);
            }
            owner_->SendListEvent(wxEVT_LIST_ITEM_RIGHT_CLICK, row);
        }
    }
    // The highlight depends on focus, so rows are repainted. Skip keeps the default focus
    // handling.
    void OnFocusChange(wxFocusEvent &event) {
        Refresh();
        event.Skip();
    }
    void OnKeyDown(wxKeyEvent &event) {
        // Enter activates the selection like a double click. The event is not skipped then, so no
        // default Enter handling runs.
        if ((event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) &&
            GetSelection() != wxNOT_FOUND) {
            owner_->SendListEvent(wxEVT_LIST_ITEM_ACTIVATED, GetSelection());
            return;
        }
        event.Skip();
    }

    CListCtrlEx *owner_;
};

CListCtrlEx::CListCtrlEx(wxWindow *parent, wxWindowID id, const wxPoint &pos, const wxSize &size,
                         bool showSelectionAlways)
    : wxPanel(parent, id, pos, size, wxBORDER_SUNKEN | wxTAB_TRAVERSAL),
      showSelAlways_(showSelectionAlways),
      itemBkColor(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)) {
    header_ = new ListHeader(this);
    body_ = new ListBody(this);
    body_->SetBackgroundColour(itemBkColor);
    // The header keeps its natural height and the body takes the rest.
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(header_, 0, wxEXPAND);
    sizer->Add(body_, 1, wxEXPAND);
    SetSizer(sizer);
}

wxColour CListCtrlEx::ColumnColour(int column) {
    int last = static_cast<int>(std::size(kColumnColours)) - 1;
    // Negative columns get the first colour. Column 7 gets the last.
    return colourFromRef(kColumnColours[std::clamp(column, 0, last)]);
}

wxString CListCtrlEx::MakeShortString(wxDC &dc, const wxString &text, int width, int margin) {
    // Empty text and text that fits with its margin come back unchanged.
    if (text.empty() || dc.GetTextExtent(text).x + margin <= width) return text;
    int ellipsis = dc.GetTextExtent(kEllipsis).x;
    size_t keep = text.length();
    while (keep > 1 && dc.GetTextExtent(text.Left(keep)).x + ellipsis + margin > width) --keep;
    return text.Left(keep) + kEllipsis;
}

CListCtrlEx::CellText CListCtrlEx::LayoutCell(wxDC &dc, const wxString &text, const wxRect &cell,
                                              int column, int format) {
    int padding = column == 0 ? kFirstPadding : kPadding;
    int margin = column == 0 ? kFirstMargin : kMargin;
    CellText shown{MakeShortString(dc, text, cell.width, margin), cell.x + padding};
    // Column 0, and any shortened text, stays left-aligned at the padding.
    if (column == 0 || shown.text != text) return shown;
    int textWidth = dc.GetTextExtent(shown.text).x;
    if (format == wxLIST_FORMAT_RIGHT) {
        // Example: cell x 100, width 80, text width 30 gives 100 + 80 - 6 - 30 = 144. Centring
        // gives 100 + 25 = 125 and ignores the padding.
        shown.x = cell.x + cell.width - padding - textWidth;
    } else if (format == wxLIST_FORMAT_CENTRE) {
        shown.x = cell.x + (cell.width - textWidth) / 2;
    }
    return shown;
}

void CListCtrlEx::SetTextSource(TextSource source) {
    source_ = std::move(source);
    RefreshItems();
}

int CListCtrlEx::InsertColumn(int column, const wxString &heading, int format, int width) {
    // The index is clamped, so -1 inserts first and a large value appends. The index actually used
    // is returned.
    column = std::clamp(column, 0, GetColumnCount());
    wxAlignment align = format == wxLIST_FORMAT_RIGHT    ? wxALIGN_RIGHT
                        : format == wxLIST_FORMAT_CENTRE ? wxALIGN_CENTRE
                                                         : wxALIGN_LEFT;
    columns_.insert(columns_.begin() + column,
                    wxHeaderColumnSimple(heading, width, align, wxCOL_RESIZABLE));
    header_->Changed();
    Layout();
    RefreshItems();
    return column;
}

int CListCtrlEx::GetColumnWidth(int column) const {
    if (column < 0 || column >= GetColumnCount()) return 0;
    return columns_[column].GetWidth();
}

void CListCtrlEx::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= GetColumnCount()) return;
    // Negative widths are stored as 0, and DrawRow skips cells of width 0.
    columns_[column].SetWidth(std::max(0, width));
    header_->UpdateColumn(column);
    RefreshItems();
}

void CListCtrlEx::SetItemCount(long count) {
    // Negative counts become 0.
    body_->SetItemCount(static_cast<size_t>(std::max(0L, count)));
    body_->Refresh();
}

long CListCtrlEx::GetItemCount() const {
    return static_cast<long>(body_->GetItemCount());
}

long CListCtrlEx::GetSelectedItem() const {
    int selection = body_->GetSelection();
    return selection == wxNOT_FOUND ? -1 : selection;
}

void CListCtrlEx::SelectItem(long row) {
    // A row out of range clears the selection.
    body_->SetSelection(row >= 0 && row < GetItemCount() ? static_cast<int>(row) : wxNOT_FOUND);
}

void CListCtrlEx::RefreshItems() {
    body_->Refresh();
}

bool CListCtrlEx::SetFullRowSel(bool fullRow) {
    if (fullRow == fullRowSel) return false;
    fullRowSel = fullRow;
    RefreshItems();
    return true;
}

void CListCtrlEx::SetTextBkColour(const wxColour &colour) {
    itemBkColor = colour;
    body_->SetBackgroundColour(colour);
    RefreshItems();
}

bool CListCtrlEx::IsRowHighlighted(long row) const {
    // Negative rows are never highlighted.
    return row >= 0 && body_->IsSelected(static_cast<size_t>(row)) && body_->HighlightsSelection();
}

wxWindow *CListCtrlEx::GetBody() const {
    return body_;
}

int CListCtrlEx::GetRowHeight() const {
    // At least 18 pixels, otherwise the character height plus 4.
    return std::max(18, body_->GetCharHeight() + 4);
}

void CListCtrlEx::DrawRow(wxDC &dc, const wxRect &rect, long row) const {
    bool highlighted = IsRowHighlighted(row);
    int rowWidth = 0;
    for (const wxHeaderColumnSimple &column : columns_) rowWidth += column.GetWidth();
    int firstWidth = columns_.empty() ? 0 : columns_[0].GetWidth();

    wxRect fill(rect.x, rect.y, rowWidth, rect.height);
    // When the columns are narrower than the row, the selection fill reaches the row's full width.
    if (clientWidthSel && fill.width < rect.width) fill.width = rect.width;
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(itemBkColor));
    // The background covers the whole rect, because OnDrawBackground draws nothing.
    dc.DrawRectangle(rect);
    // Without full-row selection only the first column is highlighted.
    wxRect highlight = fullRowSel ? fill : wxRect(rect.x, rect.y, firstWidth, rect.height);
    if (highlighted) {
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
        dc.DrawRectangle(highlight);
    }

    dc.SetFont(body_->GetFont());
    int x = rect.x;
    for (int column = 0; column < GetColumnCount(); ++column) {
        wxRect cell(x, rect.y, columns_[column].GetWidth(), rect.height);
        // x advances even for skipped cells, so later columns stay lined up with the header.
        x += cell.width;
        if (!source_ || cell.width <= 0) continue;
        // The header alignment is mapped back to the list format that LayoutCell expects.
        int format = columns_[column].GetAlignment() == wxALIGN_RIGHT    ? wxLIST_FORMAT_RIGHT
                     : columns_[column].GetAlignment() == wxALIGN_CENTRE ? wxLIST_FORMAT_CENTRE
                                                                         : wxLIST_FORMAT_LEFT;
        CellText shown = LayoutCell(dc, source_(row, column), cell, column, format);
        dc.SetTextForeground(ColumnColour(column));
        // The clip keeps overflowing text, such as a single kept character, from spilling into the
        // next column.
        wxDCClipper clip(dc, cell);
        dc.DrawText(shown.text, shown.x, cell.y + (cell.height - dc.GetCharHeight()) / 2);
    }

    // The focus rectangle is drawn only around the current row while the body has focus, over the
    // same area as the highlight.
    if (highlighted && body_->HasFocus() && body_->IsCurrent(static_cast<size_t>(row))) {
        wxRendererNative::Get().DrawFocusRect(const_cast<ListBody *>(body_), dc, highlight);
    }
}

void CListCtrlEx::SendListEvent(wxEventType type, long row) {
    wxListEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetIndex(row);
    // Processed at once on the panel. Being a command event, it goes on to parent windows when the
    // panel does not handle it.
    ProcessWindowEvent(event);
}
