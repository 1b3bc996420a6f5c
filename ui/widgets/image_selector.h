#pragma once

#include <wx/popupwin.h>

#include "ui/widgets/face_picker_grid_model.h"

class wxImageList;

// The face picker: a small pop-up grid of the face pictures under the face button. A
// click on a face sends its command (ID_FACE_FIRST + index) to the owner as a menu
// event and closes the picker; a click elsewhere closes it without one. Each cell's
// tooltip is its face's code. It deletes itself when it closes.
class ImageSelector : public wxPopupTransientWindow {
public:
    // pictures is not owned; tips holds one text per picture; at is in screen
    // coordinates.
    ImageSelector(const wxImageList *pictures, const char *const *tips, const wxPoint &at,
                  int columns, wxWindow *owner);

    const FacePickerGrid &grid() const { return grid_; }
    int hoverRow() const { return hoverRow_; }
    int hoverCol() const { return hoverCol_; }

    void OnMouseMove(const wxPoint &point);
    void OnLButtonDown();

protected:
    void OnDismiss() override;

private:
    void OnPaint(wxPaintEvent &event);
    void DrawFrame(wxDC &dc, int row, int col, bool raised);
    void Close();

    const wxImageList *pictures_;
    const char *const *tips_;
    FacePickerGrid grid_;
    wxWindow *owner_;
    int hoverRow_ = -1;
    int hoverCol_ = -1;
    bool closing_ = false;
};
