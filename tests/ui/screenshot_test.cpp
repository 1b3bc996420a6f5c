#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>

#include "tests/ui/harness.h"

// Two windows in turn at one place: each picture must show its own window, not the
// one an earlier test destroyed.
TEST(Screenshots, ShowTheWindowAsItIsNow) {
    for (const wxColour &colour : {wxColour(200, 30, 40), wxColour(20, 160, 90)}) {
        auto *frame = new wxFrame(nullptr, wxID_ANY, "known pixels", wxPoint(40, 40),
                                  wxSize(160, 120), wxBORDER_NONE);
        auto *panel = new wxPanel(frame);
        panel->SetBackgroundColour(colour);
        frame->Show();
        pumpUntil([frame] { return frame->IsShownOnScreen(); }, std::chrono::milliseconds(1000));
        pumpUntil([] { return false; }, std::chrono::milliseconds(50));
        wxImage image = windowPixels(frame);
        ASSERT_TRUE(image.IsOk());
        int x = image.GetWidth() / 2;
        int y = image.GetHeight() / 2;
        EXPECT_EQ(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), colour);
        frame->Destroy();
        pumpPending();
    }
}
