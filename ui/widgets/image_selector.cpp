/*
 * Shows a transient pop-up that draws each picture of an image list in a grid, frames the cell
 * under the mouse, and on a click posts a menu command for the picked picture to the owner, then
 * closes. The grid is worked out once, from the first picture's size and the column count, and
 * paint, mouse moves and clicks all read it. The hover row and column are shared state: mouse
 * moves update them and redraw frames, paint restores the frame from them, and a click reads them
 * to choose the face. Close and OnDismiss both lead to one Destroy, guarded by closing_.
 */
#include "ui/widgets/image_selector.h"

#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/settings.h>

#include "ui/widgets/emotion_codes_model.h"

namespace {

// With a null or empty list the count is 0 and the cells keep the 20 by 20 default. Only the first
// picture's size is read, since wxImageList holds images of one size.
FacePickerGrid gridOf(const wxImageList *pictures, int columns) {
    int width = 20;
    int height = 20;
    int count = pictures ? pictures->GetImageCount() : 0;
    if (count > 0) pictures->GetSize(0, width, height);
    return FacePickerGrid(count, width, height, columns);
}

}  // namespace

ImageSelector::ImageSelector(const wxImageList *pictures, const char *const *tips,
                             const wxPoint &at, int columns, wxWindow *owner)
    : wxPopupTransientWindow(owner, wxBORDER_SIMPLE),
      pictures_(pictures),
      tips_(tips),
      grid_(gridOf(pictures, columns)),
      owner_(owner) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // The client area is sized to the grid so every cell is visible.
    SetClientSize(grid_.width(), grid_.height());
    // A zero-sized anchor places the window at the point itself.
    Position(at, wxSize(0, 0));
    Bind(wxEVT_PAINT, &ImageSelector::OnPaint, this);
    Bind(wxEVT_MOTION, [this](wxMouseEvent &event) {
        OnMouseMove(event.GetPosition());
        event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent &) { OnLButtonDown(); });
    // Popup shows the window at once, so constructing the object is what opens the picker.
    Popup();
}

void ImageSelector::OnPaint(wxPaintEvent &) {
    wxPaintDC dc(this);
    if (!pictures_) return;
    for (int i = 0; i < pictures_->GetImageCount(); ++i) {
        // Draw is not const, hence the cast. Each picture is inset 3 pixels into its cell.
        const_cast<wxImageList *>(pictures_)->Draw(
            i, dc, grid_.cellLeft(i) + 3, grid_.cellTop(i) + 3, wxIMAGELIST_DRAW_TRANSPARENT);
    }
    // A full repaint erases the frame, so the hovered cell is framed again here.
    if (hoverRow_ >= 0 && hoverCol_ >= 0) DrawFrame(dc, hoverRow_, hoverCol_, true);
}

// Raised draws light top and left edges and shadow right and bottom edges. Not raised draws all
// four in the face colour, which erases an earlier frame.
void ImageSelector::DrawFrame(wxDC &dc, int row, int col, bool raised) {
    wxRect cell(col * grid_.cellWidth(), row * grid_.cellHeight(), grid_.cellWidth(),
                grid_.cellHeight());
    wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    wxColour light = raised ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT) : face;
    wxColour shadow = raised ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW) : face;
    dc.SetPen(wxPen(light));
    dc.DrawLine(cell.GetLeft(), cell.GetBottom(), cell.GetLeft(), cell.GetTop());
    dc.DrawLine(cell.GetLeft(), cell.GetTop(), cell.GetRight(), cell.GetTop());
    dc.SetPen(wxPen(shadow));
    dc.DrawLine(cell.GetRight(), cell.GetTop(), cell.GetRight(), cell.GetBottom());
    // The line ends at left - 1 because DrawLine leaves out its end point, so the bottom-left
    // pixel is still covered.
    dc.DrawLine(cell.GetRight(), cell.GetBottom(), cell.GetLeft() - 1, cell.GetBottom());
}

void ImageSelector::OnMouseMove(const wxPoint &point) {
    int row = grid_.rowAt(point.y);
    int col = grid_.columnAt(point.x);
    // Staying in the same cell does nothing, so the frame is not redrawn and the tooltip is not
    // reset on every move.
    if (row == hoverRow_ && col == hoverCol_) return;
    {
        wxClientDC dc(this);
        if (hoverRow_ >= 0 && hoverCol_ >= 0) DrawFrame(dc, hoverRow_, hoverCol_, false);
        DrawFrame(dc, row, col, true);
    }
    hoverRow_ = row;
    hoverCol_ = col;
    // A negative result means the cell has no picture. tips_ is indexed by face, so it needs one
    // entry per picture.
    int face = grid_.pictureAt(row, col);
    if (face >= 0 && tips_) {
        SetToolTip(wxString::FromAscii(tips_[face]));
    } else {
        UnsetToolTip();
    }
}

void ImageSelector::OnLButtonDown() {
    // The face comes from the cell OnMouseMove last recorded, not from the click's own position.
    int face = grid_.pictureAt(hoverRow_, hoverCol_);
    if (face >= 0 && owner_) {
        wxCommandEvent command(wxEVT_MENU, ID_FACE_FIRST + face);
        command.SetEventObject(this);
        // The command is queued, so the owner handles it from its event loop after Close below has
        // run.
        owner_->GetEventHandler()->AddPendingEvent(command);
    }
    Close();
}

void ImageSelector::OnDismiss() {
    // The framework calls this when the pop-up is dismissed, for example by a click outside it,
    // and Close calls it too. The flag makes Destroy run only once.
    if (closing_) return;
    closing_ = true;
    Destroy();
}

void ImageSelector::Close() {
    if (closing_) return;
    // Dismiss hides the window, and OnDismiss is then called directly so the same once-only
    // Destroy runs.
    Dismiss();
    OnDismiss();
}
