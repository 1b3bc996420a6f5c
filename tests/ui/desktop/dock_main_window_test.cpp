// The main window docked under a window manager, as a user drives it with the pointer:
// the window the docking was made for, with its caption strip, list and buttons.
#include <gtest/gtest.h>
#include <wx/image.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/link.h"
#include "core/records.h"
#include "platform/gui/screen.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/support/fake_popup_menus.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "tests/ui/x_input.h"
#include "ui/main/main_control_ids.h"
#include "ui/main/zyn_dlg.h"
#include "ui/widgets/button_st.h"

namespace {

using namespace std::chrono_literals;

// The part of the screen that does not show the desktop's colour.
wxRect areaNotShowing(const wxImage &screen, const wxColour &desktop) {
    int left = screen.GetWidth(), top = screen.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < screen.GetHeight(); ++y)
        for (int x = 0; x < screen.GetWidth(); ++x)
            if (screen.GetRed(x, y) != desktop.Red() || screen.GetGreen(x, y) != desktop.Green() ||
                screen.GetBlue(x, y) != desktop.Blue()) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

std::string describe(const wxRect &r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// Wherever the window manager leaves the slid window, a thin strip of it stays, any
// pixel of which brings it back, and back it takes its buttons and drags as before.
TEST(MainWindowDocking, AtEveryEdgeUnderAWindowManagerItLeavesAThinStripAndComesBackUsable) {
    OpenboxRun openbox;
    if (!openbox.running()) GTEST_SKIP() << "openbox is not installed";
    UseTestPictures();
    FakeMessageBoxes boxes;
    FakePopupMenus menus;
    XInput pointer;
    ASSERT_NE(pointer.display(), nullptr);
    const wxRect area = screen().workArea();
    const wxImage empty = pointer.screen();
    const wxColour desktop(empty.GetRed(0, 0), empty.GetGreen(0, 0), empty.GetBlue(0, 0));
    const struct {
        const char *name;
        wxPoint dragTo;    // where the cursor takes the caption strip
        wxPoint awayFrom;  // a spot far from the docked window
        int widenBy;       // a drag of the inner edge by the caption strip; at the top
                           // the buttons cover that edge
    } edges[] = {
        {"top", {area.x + 640, area.y + 3}, {area.x + 640, area.y + 800}, 0},
        {"left", {area.x + 3, area.y + 500}, {area.x + 800, area.y + 500}, 30},
        {"right", {area.GetRight() - 3, area.y + 500}, {area.x + 300, area.y + 500}, -30},
    };
    for (const auto &edge : edges) {
        SCOPED_TRACE(edge.name);
        auto *main = new CZynDlg();
        main->GetLink().options.flags |= OPT_TASKBAR_STYLE;
        main->Show();
        auto actual = [main] {
            return wxRect(main->ClientToScreen(wxPoint(0, 0)), main->GetSize());
        };
        // A window manager that has only just started may map the window late.
        ASSERT_TRUE(pumpUntil(
            [&] { return areaNotShowing(pointer.screen(), desktop).GetSize() == main->GetSize(); },
            5s))
            << "never shown";
        pumpUntil([] { return false; }, 300ms);
        const wxSize undocked = main->GetSize();
        auto docked = [&] {
            const wxRect at = actual();
            return edge.dragTo.y < area.y + 20 ? at.y == area.y : at.height == area.height;
        };
        // A window manager that has only just started may let the first drag go by.
        for (int attempt = 0; attempt < 3 && !docked(); ++attempt) {
            pointer.drag(actual().GetPosition() + wxPoint(60, 10), edge.dragTo);
            pumpUntil(docked, 500ms);
        }
        ASSERT_TRUE(docked()) << describe(actual());
        wxRect shown;
        pumpUntil(
            [&] {
                shown = areaNotShowing(pointer.screen(), desktop);
                return shown.GetSize() == main->GetSize();
            },
            5s);
        ASSERT_EQ(shown.GetSize(), main->GetSize()) << describe(shown);

        pointer.moveTo(edge.awayFrom.x, edge.awayFrom.y);
        // Time for the slide, and for a window manager that puts the window back late.
        pumpUntil([] { return false; }, 2s);
        const wxImage slid = pointer.screen();
        saveBitmapShot(wxBitmap(slid), wxString("main_window_slid_openbox_") + edge.name);
        const wxRect strip = areaNotShowing(slid, desktop);
        ASSERT_FALSE(strip.IsEmpty()) << "nothing left to touch";
        EXPECT_LE(edge.dragTo.y < area.y + 20 ? strip.height : strip.width, 24) << describe(strip);

        // The pixel of the strip farthest from the screen edge brings it back.
        const wxPoint inner =
            edge.dragTo.y < area.y + 20   ? wxPoint(strip.x + strip.width / 2, strip.GetBottom())
            : edge.dragTo.x < area.x + 20 ? wxPoint(strip.GetRight(), strip.y + strip.height / 2)
                                          : wxPoint(strip.x, strip.y + strip.height / 2);
        pointer.moveTo(inner.x, inner.y);
        wxRect back;
        EXPECT_TRUE(pumpUntil([&] {
            return (back = areaNotShowing(pointer.screen(), desktop)) == shown;
        })) << "docked "
            << describe(shown) << ", back " << describe(back);

        // Its inner edge sizes it, its buttons answer again, and the caption strip
        // drags it off the edge.
        if (edge.widenBy != 0) {
            const wxRect at = actual();
            const wxPoint grip(edge.widenBy > 0 ? at.GetRight() - 1 : at.x + 1, at.y + 12);
            pointer.drag(grip, grip + wxPoint(edge.widenBy, 0));
            EXPECT_TRUE(pumpUntil([&] {
                return actual().width == at.width + std::abs(edge.widenBy);
            })) << describe(actual());
        }
        const wxRect button = main->button(IDC_MAIN_MENU)->GetScreenRect();
        pointer.moveTo(button.x + button.width / 2, button.y + button.height / 2);
        pointer.button(true);
        pointer.button(false);
        EXPECT_TRUE(pumpUntil([&] { return !menus.shown.empty(); }))
            << "the main menu did not open";
        menus.shown.clear();
        pointer.drag(actual().GetPosition() + wxPoint(60, 10), {640, 500});
        EXPECT_TRUE(pumpUntil([&] { return main->GetSize() == undocked && actual().y > area.y; }))
            << describe(actual());
        main->Destroy();
        pumpPending();
    }
}

}  // namespace
