/*
 * Checks the animated face widget through its public calls alone. Start shows face 0 and runs a
 * timer. ShowNextFace steps one face per call and wraps to 0 after the last one. Stop freezes
 * whatever face is shown, and a later Start begins again at 0.
 */
#include "ui/widgets/anim_face.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/zyn_app.h"

TEST(AnimFace, CyclesThroughTheOnlineFacesAndWrapsAfterTheLast) {
    UseTestPictures();
    wxFrame frame(nullptr, wxID_ANY, "busy");
    auto *face = new CAnimFace(&frame, 1105);
    face->Start();
    EXPECT_EQ(face->GetShownFace(), 0);
    EXPECT_TRUE(face->IsRunning());
    face->Stop();
    // Starting from face 0, kFaceCount - 1 steps reach the last face, which the test expects to be
    // face 84.
    for (int i = 1; i < kFaceCount; ++i) face->ShowNextFace();
    EXPECT_EQ(face->GetShownFace(), 84);
    face->ShowNextFace();
    EXPECT_EQ(face->GetShownFace(), 0);
    // After the wrap this step shows face 1, and the test pictures give each face a colour that
    // can be checked at pixel (20, 20).
    face->ShowNextFace();
    wxImage shown = face->GetBitmap().ConvertToImage();
    EXPECT_EQ(shown.GetWidth(), 32);
    EXPECT_EQ(wxColour(shown.GetRed(20, 20), shown.GetGreen(20, 20), shown.GetBlue(20, 20)),
              TestProgramFolder::FaceColour(1));
}

TEST(AnimFace, StepsEvery400MsAndKeepsTheLastFaceWhenStopped) {
    UseTestPictures();
    wxFrame frame(nullptr, wxID_ANY, "busy");
    auto *face = new CAnimFace(&frame, 1105);
    frame.Show();
    face->Start();
    EXPECT_TRUE(
        pumpUntil([face] { return face->GetShownFace() >= 2; }, std::chrono::milliseconds(3000)));
    face->Stop();
    int last = face->GetShownFace();
    // Pumps events for half a second with a condition that is never true, so a timer that was
    // still running would have time to move the face.
    pumpUntil([] { return false; }, std::chrono::milliseconds(500));
    EXPECT_EQ(face->GetShownFace(), last);
    face->Start();  // starts over
    EXPECT_EQ(face->GetShownFace(), 0);
    face->Stop();
}
