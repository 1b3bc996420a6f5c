/*
 * Tests CCaptionBtnDlg through a dialog with two custom caption buttons that paints each button in
 * its own colour and records clicks and draws. Static tests pin down the geometry. Buttons are
 * 12x12 squares, counted from the right edge, 2 pixels apart, on caption rows 6 to 17, and each
 * hit area includes the gap on its left. The fixture tests feed screen points into
 * CaptionButtonDown, CaptionMouseMove and CaptionButtonUp and follow the pressed button and
 * pressed state. DrawCaption is rendered into a caption-sized bitmap to check placement and
 * clipping.
 */
#include <gtest/gtest.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <vector>

#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/widgets/caption_btn_dlg.h"

namespace {

// Draws button i in a colour of its own, darker while pressed, and records what the
// base asked for.
class TwoButtonDlg : public CCaptionBtnDlg {
public:
    // Asks the base for two caption buttons on a 300x200 dialog with id 102 and title "Talvo".
    TwoButtonDlg() : CCaptionBtnDlg(2, nullptr, 102, "Talvo", wxSize(300, 200)) {}

    static wxColour ButtonColour(int index, bool pressed) {
        int level = pressed ? 120 : 240;
        return index == 0 ? wxColour(level, 0, 0) : wxColour(0, level, 0);
    }

    std::vector<int> clicks;
    std::vector<std::pair<int, bool>> draws;

protected:
    // Called by the base for each button with its window-space rectangle and whether it is drawn
    // pressed.
    void DrawCaptionBtn(wxDC &dc, const wxRect &rect, int index, bool pressed) override {
        draws.emplace_back(index, pressed);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(ButtonColour(index, pressed)));
        // Wider than the button: the clipping must keep it inside.
        dc.DrawRectangle(rect.x - 3, rect.y - 3, rect.width + 6, rect.height + 6);
    }
    void OnCaptionBtnClicked(int index) override { clicks.push_back(index); }
};

wxColour pixel(const wxImage &image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

class CaptionButtons : public ::testing::Test {
protected:
    void SetUp() override {
        UseTestPictures();
        dlg = new TwoButtonDlg();
        dlg->SetSize(100, 50, 300, 200);
        dlg->Show();
        // The window manager may place the window late or elsewhere, so the test waits up to a
        // second for the requested rectangle and then sets it again before storing the screen
        // rectangle that onRow uses.
        pumpUntil([this] { return dlg->GetScreenRect() == wxRect(100, 50, 300, 200); },
                  std::chrono::milliseconds(1000));
        dlg->SetSize(100, 50, 300, 200);
        window = dlg->GetScreenRect();
    }
    void TearDown() override {
        if (dlg->HasCapture()) dlg->ReleaseMouse();
        dlg->Destroy();
        pumpPending();
    }
    // A screen point on the buttons' rows, x in screen coordinates.
    wxPoint onRow(int x, int dy = 6) const { return wxPoint(x, window.y + dy); }

    TwoButtonDlg *dlg = nullptr;
    wxRect window;
};

}  // namespace

TEST(CaptionGeometry, ButtonsSitRightAlignedTwoPixelsApart) {
    // For a 300 pixel window, button 0 ends 20 pixels before the right edge (268 + 12 = 280).
    // Button 1 sits 14 pixels further left: its 12 pixels plus the 2 pixel gap.
    EXPECT_EQ(CCaptionBtnDlg::CaptionBtnRect(300, 0), wxRect(268, 6, 12, 12));  // x 268..279
    EXPECT_EQ(CCaptionBtnDlg::CaptionBtnRect(300, 1), wxRect(254, 6, 12, 12));  // x 254..265
}

// With the window's right edge at 400, button 0 spans screen x 368..379 and claims the gap
// 366..367, while button 1 spans 354..365 and claims 352..353. Rows count only from dy 6 to 17, so
// 351, 380, dy 5 and dy 18 all miss.
TEST(CaptionGeometry, HitTestCoversEachButtonAndTheGapToItsLeft) {
    const wxRect window(100, 50, 300, 200);  // right edge 400
    struct Case {
        int x, dy, expected;
    } cases[] = {
        {366, 6, 0},  {379, 6, 0},  {367, 17, 0},  {365, 6, 1},  {352, 6, 1},
        {351, 6, -1}, {380, 6, -1}, {366, 18, -1}, {366, 5, -1}, {352, 18, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CCaptionBtnDlg::CaptionBtnFromPoint(window, wxPoint(c.x, 50 + c.dy), 2),
                  c.expected)
            << "x " << c.x << " row +" << c.dy;
    }
}

// x 360 is on button 1 and x 372 on button 0. Moving onto a different button only drops the
// pressed look, and releasing there clears the press without a click.
TEST_F(CaptionButtons, PressMoveToAnotherButtonAndReleaseIsNoClick) {
    dlg->CaptionButtonDown(onRow(360));  // button 1
    EXPECT_EQ(dlg->GetPressedBtn(), 1);
    EXPECT_EQ(dlg->GetPressedState(), 1);
    dlg->CaptionMouseMove(onRow(372));  // over button 0
    EXPECT_EQ(dlg->GetPressedState(), 0);
    dlg->CaptionButtonUp(onRow(372));
    EXPECT_TRUE(dlg->clicks.empty());
    EXPECT_EQ(dlg->GetPressedBtn(), -1);
}

TEST_F(CaptionButtons, LeavingAndComingBackBeforeReleaseClicks) {
    dlg->CaptionButtonDown(onRow(372));
    // dy 40 is below the buttons' rows, so the press stays armed but the button shows as up until
    // the pointer comes back.
    dlg->CaptionMouseMove(onRow(372, 40));
    EXPECT_EQ(dlg->GetPressedState(), 0);
    dlg->CaptionMouseMove(onRow(375));
    EXPECT_EQ(dlg->GetPressedState(), 1);
    dlg->CaptionButtonUp(onRow(375));
    EXPECT_EQ(dlg->clicks, std::vector<int>{0});
    EXPECT_EQ(dlg->GetPressedBtn(), -1);
}

TEST_F(CaptionButtons, LosingTheCaptureDropsThePress) {
    dlg->CaptionButtonDown(onRow(372));
    dlg->CaptionCaptureLost();
    EXPECT_EQ(dlg->GetPressedBtn(), -1);
    dlg->CaptionButtonUp(onRow(372));
    EXPECT_TRUE(dlg->clicks.empty());
}

TEST_F(CaptionButtons, APressOutsideTheButtonsArmsNothing) {
    dlg->CaptionButtonDown(onRow(351));
    EXPECT_EQ(dlg->GetPressedBtn(), -1);
    dlg->CaptionButtonUp(onRow(351));
    EXPECT_TRUE(dlg->clicks.empty());
}

// x 270 lies inside button 0 (268..279) and x 260 inside button 1 (254..265).
TEST_F(CaptionButtons, StripShowsButtonsInPlaceClippedAndUpAfterATitleChange) {
    dlg->CaptionButtonDown(onRow(372));
    wxBitmap bitmap(300, CCaptionBtnDlg::kCaptionHeight);
    auto draw = [&] {
        wxMemoryDC dc(bitmap);
        dlg->DrawCaption(dc);
    };
    draw();
    wxImage pressed = bitmap.ConvertToImage();
    EXPECT_EQ(pixel(pressed, 270, 10), TwoButtonDlg::ButtonColour(0, true));
    EXPECT_EQ(pixel(pressed, 260, 10), TwoButtonDlg::ButtonColour(1, false));
    // The drawing was clipped to each 12x12 square.
    EXPECT_NE(pixel(pressed, 266, 10), TwoButtonDlg::ButtonColour(1, false));
    EXPECT_NE(pixel(pressed, 270, 18), TwoButtonDlg::ButtonColour(0, true));
    EXPECT_NE(pixel(pressed, 280, 10), TwoButtonDlg::ButtonColour(0, true));

    // The test expects button 0 to be drawn up after a title change, even though the press was
    // never released; CaptionCaptureLost then drops the press.
    dlg->SetTitle("Talvo 2");
    draw();
    EXPECT_EQ(pixel(bitmap.ConvertToImage(), 270, 10), TwoButtonDlg::ButtonColour(0, false));
    dlg->CaptionCaptureLost();

    dlg->Refresh();
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(saveWindowShot(dlg, "caption_buttons").empty());
}
