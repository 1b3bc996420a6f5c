#pragma once

#include <wx/headercol.h>
#include <wx/listbase.h>
#include <wx/panel.h>

#include <functional>
#include <vector>

class wxDC;
class ListBody;
class ListHeader;

// A report list whose rows come from a text source (a virtual list: the owner keeps
// the data), with full-row selection, a fixed text colour for each column and "..."
// at the end of a text that does not fit its column.
//
// It sends wxListEvent events with its own id: wxEVT_LIST_ITEM_SELECTED when the
// selection moves, wxEVT_LIST_ITEM_ACTIVATED on a double click or Enter, and
// wxEVT_LIST_ITEM_RIGHT_CLICK.
class CListCtrlEx : public wxPanel {
public:
    using TextSource = std::function<wxString(long row, int column)>;

    struct CellText {
        wxString text;
        int x;  // where the text starts
    };

    CListCtrlEx(wxWindow *parent, wxWindowID id, const wxPoint &pos = wxDefaultPosition,
                const wxSize &size = wxDefaultSize, bool showSelectionAlways = false);

    // The text colour of a column: blue, light red, orange, then dark blue for the
    // fourth column and every later one.
    static wxColour ColumnColour(int column);
    // text, or its longest beginning that with "..." and margin fits width (at least
    // one character is kept).
    static wxString MakeShortString(wxDC &dc, const wxString &text, int width, int margin);
    // Where and what a cell shows. Column 0 keeps 2 pixels of padding and 4 of margin;
    // later columns 6 and 12, and are right-aligned or centred by their format only
    // when their text was not shortened.
    static CellText LayoutCell(wxDC &dc, const wxString &text, const wxRect &cell, int column,
                               int format);

    void SetTextSource(TextSource source);
    int InsertColumn(int column, const wxString &heading, int format = wxLIST_FORMAT_LEFT,
                     int width = 80);
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

    void SetItemCount(long count);
    long GetItemCount() const;
    // -1 when no row is selected.
    long GetSelectedItem() const;
    void SelectItem(long row);
    // Repaints the rows after the owner's data changed.
    void RefreshItems();

    // Full-row selection on or off; true when that changed it.
    bool SetFullRowSel(bool fullRow);
    bool GetFullRowSel() const { return fullRowSel; }
    bool ShowsSelectionAlways() const { return showSelAlways_; }
    void SetTextBkColour(const wxColour &colour);
    const wxColour &GetTextBkColour() const { return itemBkColor; }

    // A row is highlighted when it is selected and the list has the focus or always
    // shows its selection.
    bool IsRowHighlighted(long row) const;
    // Draws one row into rect (the full width of the list's client area).
    void DrawRow(wxDC &dc, const wxRect &rect, long row) const;

    wxWindow *GetBody() const;
    int GetRowHeight() const;

private:
    friend class ListBody;
    friend class ListHeader;

    void SendListEvent(wxEventType type, long row);

    std::vector<wxHeaderColumnSimple> columns_;
    TextSource source_;
    ListHeader *header_;
    ListBody *body_;
    bool fullRowSel = true;
    bool clientWidthSel = true;
    bool showSelAlways_;
    wxColour itemBkColor;
};
