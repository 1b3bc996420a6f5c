/*
 * Steps a 32x32 bitmap through the large face icons on a timer: Start shows face 0 at once, each
 * tick shows the next, and the index wraps to 0 after the last.
 */
#include "ui/widgets/anim_face.h"

#include "ui/widgets/pictures.h"

CAnimFace::CAnimFace(wxWindow *parent, wxWindowID id, const wxPoint &pos)
    : wxStaticBitmap(parent, id, wxNullBitmap, pos, wxSize(32, 32)), timer(this, kTimerId) {
    Bind(wxEVT_TIMER, &CAnimFace::OnTimer, this, kTimerId);
}

void CAnimFace::Start() {
    nextFace = 0;
    ShowNextFace();
    timer.Start(kPeriodMs);
}

void CAnimFace::Stop() {
    timer.Stop();
}

void CAnimFace::ShowNextFace() {
    const wxIcon *icon =
        pictureStore() ? pictureStore()->largeFaceIcons.GetIcon(nextFace) : nullptr;
    // With no picture store or no icon, the old picture stays, but the indices still advance.
    if (icon) SetIcon(*icon);
    shownFace = nextFace;
    nextFace = nextFace + 1 < kFaceCount ? nextFace + 1 : 0;
}

void CAnimFace::OnTimer(wxTimerEvent &) {
    ShowNextFace();
}
