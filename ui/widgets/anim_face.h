#pragma once

#include <wx/statbmp.h>
#include <wx/timer.h>

// The busy face: while a request to the server is pending it shows the 85 faces in
// their online look in turn, one every 400 ms.
class CAnimFace : public wxStaticBitmap {
public:
    static constexpr int kTimerId = 1;
    static constexpr int kPeriodMs = 400;

    CAnimFace(wxWindow *parent, wxWindowID id, const wxPoint &pos = wxDefaultPosition);

    // Shows face 0 at once and goes on from there; a second Start begins again at 0.
    void Start();
    // The face last shown stays.
    void Stop();
    bool IsRunning() const { return timer.IsRunning(); }

    // One step: shows face nextFace and moves on, wrapping after the last face.
    void ShowNextFace();
    int GetShownFace() const { return shownFace; }
    int GetNextFace() const { return nextFace; }

private:
    void OnTimer(wxTimerEvent &event);

    wxTimer timer;
    int nextFace = 0;
    int shownFace = -1;
};
