/*
 * Tests CListCtrlEx, a report list drawn by the program. It covers the fixed colour of each
 * column, shortening texts with trailing dots and placing text in a cell. It also draws whole rows
 * into a memory bitmap and checks them pixel by pixel, and raises list events from the body
 * window. The fixture builds a four-column list whose cell texts come from a callback.
 */
#include "ui/widgets/list_ctrl_ex.h"

#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/settings.h>

#include <cmath>

#include "tests/ui/harness.h"

namespace {

wxColour pixel(const wxImage &image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Sum of the channel differences, from 0 for equal colours up to 765. It is a loose match, since
// drawn text is blended with its background.
int distance(const wxColour &a, const wxColour &b) {
    return std::abs(a.Red() - b.Red()) + std::abs(a.Green() - b.Green()) +
           std::abs(a.Blue() - b.Blue());
}

// The text colour in a cell: the pixel that differs most from the row's background.
wxColour inkIn(const wxImage &image, const wxRect &cell, const wxColour &background) {
    // Starting from the background makes a cell with no ink return the background itself. The
    // strict comparison keeps the first of equally distant pixels.
    wxColour best = background;
    for (int y = cell.y; y < cell.y + cell.height; ++y) {
        for (int x = cell.x; x < cell.x + cell.width; ++x) {
            if (distance(pixel(image, x, y), background) > distance(best, background)) {
                best = pixel(image, x, y);
            }
        }
    }
    return best;
}

class ReportList : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "report list", wxPoint(50, 50), wxSize(420, 200));
        // The last argument is true here and false for the plain list in the focus test, and only
        // this list is expected to report ShowsSelectionAlways.
        list = new CListCtrlEx(frame, 1026, wxDefaultPosition, wxDefaultSize, true);
        list->InsertColumn(0, "sender", wxLIST_FORMAT_LEFT, 80);
        list->InsertColumn(1, "type", wxLIST_FORMAT_LEFT, 80);
        list->InsertColumn(2, "date", wxLIST_FORMAT_RIGHT, 80);
        list->InsertColumn(3, "text", wxLIST_FORMAT_LEFT, 80);
        // Row 2, column 3 gets a text far wider than its 80 pixels, for the overflow test. Every
        // other cell gets a short text made from its row and column.
        list->SetTextSource([](long row, int column) {
            if (column == 3 && row == 2) return wxString("a text much wider than its column is");
            return wxString::Format("WMW%ld%d", row, column);
        });
        list->SetItemCount(3);
        frame->Show();
        pumpPending();
    }
    void TearDown() override {
        frame->Destroy();
        pumpPending();
    }
    // The memory DC closes with its scope before ConvertToImage, so the bitmap holds the finished
    // drawing when it is read.
    wxImage RenderRow(long row, int width = 400) {
        wxBitmap bitmap(width, list->GetRowHeight());
        {
            wxMemoryDC dc(bitmap);
            list->DrawRow(dc, wxRect(0, 0, width, list->GetRowHeight()), row);
        }
        return bitmap.ConvertToImage();
    }

    wxFrame *frame = nullptr;
    CListCtrlEx *list = nullptr;
};

}  // namespace

TEST(ReportListText, ColumnColoursAreFixedAndLaterColumnsTakeTheFourth) {
    EXPECT_EQ(CListCtrlEx::ColumnColour(0), wxColour(0, 0, 255));
    EXPECT_EQ(CListCtrlEx::ColumnColour(1), wxColour(255, 128, 128));
    EXPECT_EQ(CListCtrlEx::ColumnColour(2), wxColour(255, 128, 0));
    EXPECT_EQ(CListCtrlEx::ColumnColour(3), wxColour(0, 0, 160));
    EXPECT_EQ(CListCtrlEx::ColumnColour(6), wxColour(0, 0, 160));
}

TEST(ReportListText, ShorteningKeepsWhatFitsAndEndsTheRestWithDots) {
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(*wxNORMAL_FONT);
    const wxString text = "history of system messages";
    int full = dc.GetTextExtent(text).x;
    // The last argument is room kept beside the text. A width of the text plus 12 keeps it whole,
    // and any shortened text plus 12 must fit the width asked for.
    EXPECT_EQ(CListCtrlEx::MakeShortString(dc, text, full + 12, 12), text);
    wxString shortened = CListCtrlEx::MakeShortString(dc, text, full / 2, 12);
    EXPECT_TRUE(shortened.EndsWith("..."));
    EXPECT_TRUE(text.StartsWith(shortened.Left(shortened.length() - 3)));
    EXPECT_LE(dc.GetTextExtent(shortened).x + 12, full / 2);
    EXPECT_EQ(CListCtrlEx::MakeShortString(dc, text, 5, 12), "h...");  // one character stays
    EXPECT_EQ(CListCtrlEx::MakeShortString(dc, "", 5, 12), "");
}

TEST(ReportListText, AShortenedRightAlignedTextStartsAtTheLeft) {
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(*wxNORMAL_FONT);
    const wxRect cell(100, 0, 80, 18);
    auto fits = CListCtrlEx::LayoutCell(dc, "12", cell, 2, wxLIST_FORMAT_RIGHT);
    EXPECT_EQ(fits.text, "12");
    // Right alignment ends the text 6 pixels short of the cell's right edge at 180. Centring
    // splits the spare width evenly from the left edge at 100.
    EXPECT_EQ(fits.x, 180 - 6 - dc.GetTextExtent("12").x);
    auto centred = CListCtrlEx::LayoutCell(dc, "12", cell, 2, wxLIST_FORMAT_CENTRE);
    EXPECT_EQ(centred.x, 100 + (80 - dc.GetTextExtent("12").x) / 2);
    auto shortened =
        CListCtrlEx::LayoutCell(dc, "2024-01-01 12:00:00 long", cell, 2, wxLIST_FORMAT_RIGHT);
    EXPECT_TRUE(shortened.text.EndsWith("..."));
    // A shortened right-aligned text starts 6 pixels into the cell, at 106. A left-aligned text in
    // column 0 starts 2 pixels in, at 102.
    EXPECT_EQ(shortened.x, 106);
    auto first = CListCtrlEx::LayoutCell(dc, "10000", cell, 0, wxLIST_FORMAT_LEFT);
    EXPECT_EQ(first.x, 102);
}

TEST_F(ReportList, ColumnsKeepTheirColoursOnNormalAndHighlightedRows) {
    list->SelectItem(1);
    EXPECT_TRUE(list->IsRowHighlighted(1));
    EXPECT_FALSE(list->IsRowHighlighted(0));
    const wxColour highlight = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    for (long row : {0L, 1L}) {
        wxImage image = RenderRow(row);
        // Row 1 is selected and filled with the system highlight, while row 0 keeps the list's
        // text background.
        wxColour background = row == 1 ? highlight : list->GetTextBkColour();
        EXPECT_EQ(pixel(image, 1, 1), background);
        EXPECT_EQ(pixel(image, 399, 1), background) << "the fill reaches the client width";
        for (int column = 0; column < 4; ++column) {
            wxColour ink = inkIn(image, wxRect(column * 80, 0, 80, image.GetHeight()), background);
            // Each 80-pixel column holds one cell. Its strongest ink must lie within 60 of that
            // column's colour on both rows, so selection does not recolour the text.
            EXPECT_LT(distance(ink, CListCtrlEx::ColumnColour(column)), 60)
                << "row " << row << " column " << column;
        }
    }
}

TEST_F(ReportList, ALongTextStaysInsideItsColumn) {
    // Columns 0..3 end at 320, so the ten pixel columns beyond must be untouched background.
    wxImage image = RenderRow(2, 330);  // column 3 is the last 80 pixels before 320
    wxColour background = list->GetTextBkColour();
    // Nothing of column 3's text lands right of its column.
    for (int x = 320; x < 330; ++x) {
        for (int y = 0; y < image.GetHeight(); ++y) {
            EXPECT_EQ(pixel(image, x, y), background) << x << "," << y;
        }
    }
}

TEST_F(ReportList, SelectionWithoutFocusShowsOnlyWhenAlwaysShown) {
    auto *plain = new CListCtrlEx(frame, 1027, wxDefaultPosition, wxDefaultSize, false);
    plain->InsertColumn(0, "a");
    plain->SetItemCount(2);
    plain->SelectItem(0);
    EXPECT_EQ(plain->GetSelectedItem(), 0);
    // Without always-shown selection, the row is highlighted only while the body has focus,
    // whichever way focus stands here.
    EXPECT_EQ(plain->GetBody()->HasFocus(), plain->IsRowHighlighted(0));
    EXPECT_TRUE(plain->SetFullRowSel(false));
    EXPECT_FALSE(plain->SetFullRowSel(false));
    EXPECT_TRUE(list->ShowsSelectionAlways());
}

TEST_F(ReportList, DoubleClickAndSelectionComeAsListEvents) {
    long selected = -2;
    long activated = -2;
    frame->Bind(
        wxEVT_LIST_ITEM_SELECTED, [&selected](wxListEvent &e) { selected = e.GetIndex(); }, 1026);
    frame->Bind(
        wxEVT_LIST_ITEM_ACTIVATED, [&activated](wxListEvent &e) { activated = e.GetIndex(); },
        1026);
    // The body raises list-box events. The list turns a selection into wxEVT_LIST_ITEM_SELECTED
    // and a double click into wxEVT_LIST_ITEM_ACTIVATED under its own id 1026, carrying the row
    // index.
    wxCommandEvent select(wxEVT_LISTBOX, list->GetBody()->GetId());
    select.SetInt(2);
    list->SelectItem(2);
    list->GetBody()->ProcessWindowEvent(select);
    EXPECT_EQ(selected, 2);
    wxCommandEvent dclick(wxEVT_LISTBOX_DCLICK, list->GetBody()->GetId());
    dclick.SetInt(2);
    list->GetBody()->ProcessWindowEvent(dclick);
    EXPECT_EQ(activated, 2);

    list->SelectItem(1);
    frame->SetSize(420, 200);
    frame->Layout();
    // The predicate is never true, so this pumps events for a full second before the screenshot.
    pumpUntil([] { return false; }, std::chrono::milliseconds(1000));
    EXPECT_FALSE(saveWindowShot(frame, "report_list").empty());
}
