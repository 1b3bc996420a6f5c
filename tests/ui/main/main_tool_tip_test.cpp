/*
 * Checks the main window's tool tip. With no one online it shows the program file's name;
 * otherwise it shows the count before the online suffix, and UpdateMainToolTip puts that text on a
 * frame.
 */
#include "ui/main/main_tool_tip.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/tooltip.h>

#include "tests/ui/harness.h"

TEST(MainToolTip, CountsThePeopleOnlineOrNamesTheProgram) {
    EXPECT_EQ(MainToolTipText(0), "ui_tests") << "the program file's name";
    EXPECT_EQ(MainToolTipText(1), wxString::FromUTF8("1 人在线"));
    EXPECT_EQ(MainToolTipText(4294967295u), wxString::FromUTF8("4294967295 人在线"));

    auto *frame = new wxFrame(nullptr, wxID_ANY, "tip");
    UpdateMainToolTip(*frame, 12);
    ASSERT_NE(frame->GetToolTip(), nullptr);
    EXPECT_EQ(frame->GetToolTip()->GetTip(), wxString::FromUTF8("12 人在线"));
    frame->Destroy();
    pumpPending();
}
