#include "ui/desktop/dock_slider.h"

#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <memory>

#include "platform/gui/screen.h"
#include "tests/support/fake_screen.h"
#include "tests/ui/harness.h"
#include "tests/ui/x_input.h"
#include "ui/desktop/window_mover.h"

namespace {

using namespace std::chrono_literals;

// A plain undecorated window of 200 x 400 with a painted label, given the desktop behaviour
// the main window has.
struct DockedWindow {
    explicit DockedWindow(std::function<wxPoint()> actualOrigin = nullptr) {
        frame = new wxFrame(nullptr, wxID_ANY, "dock", wxPoint(400, 300), wxSize(200, 400),
                            wxBORDER_NONE | wxFRAME_NO_TASKBAR);
        frame->SetBackgroundColour(wxColour(70, 130, 200));
        frame->Bind(wxEVT_PAINT, [this](wxPaintEvent &) {
            wxPaintDC dc(frame);
            dc.SetTextForeground(*wxWHITE);
            dc.DrawText(wxString::FromUTF8("停靠测试"), 20, 150);
        });
        frame->SetSizeHints(wxSize(DockModel::kMinWidth, DockModel::kMinHeight),
                            wxSize(DockModel::kMaxWidth, -1));
        slider = std::make_unique<DockSlider>(
            *frame, [] { return true; }, std::move(actualOrigin));
        mover = std::make_unique<WindowMover>(
            *frame, [](const wxPoint &) { return true; }, slider.get());
        frame->Show();
        frame->Raise();
    }
    ~DockedWindow() {
        mover.reset();
        slider.reset();
        frame->Destroy();
        pumpPending();
    }
    // Drags the window by its grip to `to`, again when a window manager that has only
    // just started lets the first drag go by; true once it docked.
    bool dragToDock(XInput &pointer, wxPoint to) {
        for (int attempt = 0; attempt < 3 && slider->side() == DOCK_NONE; ++attempt) {
            pointer.drag(actual().GetPosition() + wxPoint(100, 20), to);
            pumpUntil([] { return false; }, 200ms);
        }
        return slider->side() != DOCK_NONE;
    }
    // Where the X server has the window now.
    wxRect actual() const { return wxRect(frame->ClientToScreen(wxPoint(0, 0)), frame->GetSize()); }
    // Asks again while waiting: a window manager that has only just started may map
    // the window late and place it as it likes first.
    bool placedAt(wxPoint at) {
        return pumpUntil(
            [&] {
                if (actual().GetPosition() == at) return true;
                if (frame->IsShownOnScreen()) frame->Move(at);
                return false;
            },
            5s);
    }

    wxFrame *frame;
    std::unique_ptr<DockSlider> slider;
    std::unique_ptr<WindowMover> mover;
};

// How many columns of the screen show the window's colour.
int columnsShowing(const wxImage &screen, const wxColour &colour, int y) {
    int columns = 0;
    for (int x = 0; x < screen.GetWidth(); ++x)
        if (screen.GetRed(x, y) == colour.Red() && screen.GetGreen(x, y) == colour.Green() &&
            screen.GetBlue(x, y) == colour.Blue())
            ++columns;
    return columns;
}

TEST(WindowMover, FrameZonesAndSizeLimits) {
    const wxSize size(200, 400);
    const struct {
        wxPoint at;
        FrameZone zone;
    } zones[] = {{{0, 0}, FrameZone::TopLeft},     {{100, 0}, FrameZone::Top},
                 {{199, 0}, FrameZone::TopRight},  {{0, 200}, FrameZone::Left},
                 {{100, 200}, FrameZone::Client},  {{196, 200}, FrameZone::Right},
                 {{195, 200}, FrameZone::Client},  {{0, 399}, FrameZone::BottomLeft},
                 {{100, 397}, FrameZone::Bottom},  {{199, 399}, FrameZone::BottomRight},
                 {{200, 200}, FrameZone::Nowhere}, {{-1, 5}, FrameZone::Nowhere}};
    for (const auto &z : zones)
        EXPECT_EQ(WindowMover::ZoneAt(size, z.at), z.zone) << z.at.x << "," << z.at.y;

    const PixelRect start{100, 100, 300, 500};
    const wxSize min(95, 245);
    const wxSize max(340, -1);
    const struct {
        const char *what;
        FrameZone zone;
        wxPoint delta;
        PixelRect expected;
    } drags[] = {
        {"wider on the right", FrameZone::Right, {50, 9}, {100, 100, 350, 500}},
        {"not wider than 340", FrameZone::Right, {500, 0}, {100, 100, 440, 500}},
        {"not narrower than 95 from the left", FrameZone::Left, {190, 0}, {205, 100, 300, 500}},
        {"not lower than 245 from the top", FrameZone::Top, {0, 300}, {100, 255, 300, 500}},
        {"the height has no upper limit", FrameZone::Bottom, {0, 2000}, {100, 100, 300, 2500}},
        {"a corner sizes both ways", FrameZone::TopLeft, {-20, -30}, {80, 70, 300, 500}},
    };
    for (const auto &d : drags)
        EXPECT_EQ(WindowMover::Resized(start, d.zone, d.delta, min, max), d.expected) << d.what;
}

TEST(DockSlider, DraggedToTheScreenEdgeUnderAWindowManagerDocksSlidesAndComesBack) {
    OpenboxRun openbox;
    if (!openbox.running()) GTEST_SKIP() << "openbox is not installed";
    XInput pointer;
    ASSERT_NE(pointer.display(), nullptr);
    DockedWindow window;
    // Wherever the window manager put it, once it is on the screen.
    ASSERT_TRUE(
        pumpUntil([&] { return window.frame->IsShownOnScreen() && window.actual().x >= 0; }, 5s));
    pumpUntil([] { return false; }, 200ms);
    const wxRect area = screen().workArea();

    // Grabbed on a free spot, dragged until the cursor nears the left edge.
    window.dragToDock(pointer, {area.x + 5, area.y + 500});
    ASSERT_EQ(window.slider->side(), DOCK_LEFT);
    EXPECT_TRUE(pumpUntil([&] {
        return window.actual() == wxRect(area.x, area.y, 200, area.height);
    })) << window.actual().x
        << "," << window.actual().y << " " << window.actual().width << "x"
        << window.actual().height;
    pumpUntil([] { return false; }, 200ms);
    saveBitmapShot(wxBitmap(pointer.screen()), "window_docked_left");

    // The cursor leaves it by more than 10 pixels: it slides out, leaving a strip.
    pointer.moveTo(area.x + 600, 500);
    ASSERT_TRUE(pumpUntil([&] { return window.slider->slidAway(); }));
    pumpUntil([] { return false; }, 400ms);
    const wxImage slid = pointer.screen();
    saveBitmapShot(wxBitmap(slid), window.slider->shrunkToStrip() ? "window_slid_strip_openbox"
                                                                  : "window_slid_away");
    const int showing = columnsShowing(slid, window.frame->GetBackgroundColour(), 500);
    EXPECT_GT(showing, 0);
    EXPECT_LE(showing, DockModel::kVisibleStrip);

    // Onto the strip: it slides in again, as wide as before.
    pointer.moveTo(area.x, 500);
    ASSERT_TRUE(pumpUntil([&] { return !window.slider->slidAway(); }));
    EXPECT_TRUE(
        pumpUntil([&] { return window.actual() == wxRect(area.x, area.y, 200, area.height); }));

    // Dragged away from the edge: undocked, with its size from before.
    pointer.drag({area.x + 100, 500}, {area.x + 600, 500});
    EXPECT_EQ(window.slider->side(), DOCK_NONE);
    EXPECT_TRUE(pumpUntil([&] { return window.actual().GetSize() == wxSize(200, 400); }));
    EXPECT_FALSE(window.slider->autoHideTimer().isRunning());
}

// The part of the screen that shows the window's colour, as a rectangle around it.
wxRect areaShowing(const wxImage &screen, const wxColour &colour) {
    wxRect found;
    for (int y = 0; y < screen.GetHeight(); ++y)
        for (int x = 0; x < screen.GetWidth(); ++x)
            if (screen.GetRed(x, y) == colour.Red() && screen.GetGreen(x, y) == colour.Green() &&
                screen.GetBlue(x, y) == colour.Blue())
                found = found.IsEmpty() ? wxRect(x, y, 1, 1) : found.Union(wxRect(x, y, 1, 1));
    return found;
}

// At each edge, wherever the window manager lets the slid window stay (or puts it back
// later), what stays visible is a thin strip, and any pixel of it brings the window in.
TEST(DockSlider, AtEveryEdgeUnderAWindowManagerWhatStaysVisibleIsAThinStripThatBringsItBack) {
    OpenboxRun openbox;
    if (!openbox.running()) GTEST_SKIP() << "openbox is not installed";
    XInput pointer;
    ASSERT_NE(pointer.display(), nullptr);
    const wxRect area = screen().workArea();
    const struct {
        const char *name;
        DockSide side;
        wxPoint dragTo;    // where the cursor takes the grip
        wxPoint awayFrom;  // a spot far from the docked window
    } edges[] = {
        {"left", DOCK_LEFT, {area.x + 3, area.y + 500}, {area.x + 800, area.y + 500}},
        {"right", DOCK_RIGHT, {area.GetRight() - 3, area.y + 500}, {area.x + 300, area.y + 500}},
        {"top", DOCK_TOP, {area.x + 640, area.y + 3}, {area.x + 640, area.y + 800}},
    };
    for (const auto &edge : edges) {
        SCOPED_TRACE(edge.name);
        DockedWindow window;
        ASSERT_TRUE(pumpUntil(
            [&] { return window.frame->IsShownOnScreen() && window.actual().x >= 0; }, 5s));
        ASSERT_TRUE(window.placedAt({400, 300}));
        pumpUntil([] { return false; }, 200ms);
        const wxColour colour = window.frame->GetBackgroundColour();
        window.dragToDock(pointer, edge.dragTo);
        if (window.slider->side() != edge.side) {
            ADD_FAILURE() << "not docked: " << window.slider->side() << " at " << window.actual().x
                          << "," << window.actual().y;
            continue;
        }
        // The window manager may still be moving it: take the docked place once the whole
        // window shows there.
        wxRect docked;
        pumpUntil([&] {
            docked = areaShowing(pointer.screen(), colour);
            return docked.GetSize() == window.frame->GetClientSize();
        });

        pointer.moveTo(edge.awayFrom.x, edge.awayFrom.y);
        ASSERT_TRUE(pumpUntil([&] { return window.slider->slidAway(); }));
        // Time for a window manager that puts the window back late.
        pumpUntil([] { return false; }, 1500ms);
        const wxImage slid = pointer.screen();
        saveBitmapShot(wxBitmap(slid), wxString("window_slid_openbox_") + edge.name);
        const wxRect strip = areaShowing(slid, colour);
        ASSERT_FALSE(strip.IsEmpty()) << "nothing left to touch";
        const int thickness = edge.side == DOCK_TOP ? strip.height : strip.width;
        EXPECT_LE(thickness, 24) << "hardly hidden";
        EXPECT_TRUE(window.slider->slidAway());

        // The pixel of the strip farthest from the screen edge brings it back.
        const wxPoint inner =
            edge.side == DOCK_TOP    ? wxPoint(strip.x + strip.width / 2, strip.GetBottom())
            : edge.side == DOCK_LEFT ? wxPoint(strip.GetRight(), strip.y + strip.height / 2)
                                     : wxPoint(strip.x, strip.y + strip.height / 2);
        pointer.moveTo(inner.x, inner.y);
        EXPECT_TRUE(pumpUntil([&] { return !window.slider->slidAway(); }))
            << inner.x << "," << inner.y;
        wxRect back;
        EXPECT_TRUE(pumpUntil([&] {
            return (back = areaShowing(pointer.screen(), colour)) == docked;
        })) << "docked "
            << docked.x << "," << docked.y << " " << docked.width << "x" << docked.height
            << ", back " << back.x << "," << back.y << " " << back.width << "x" << back.height;
        // Back in, it is dragged away from the edge again.
        pointer.drag(window.actual().GetPosition() + wxPoint(100, 20), {640, 500});
        EXPECT_EQ(window.slider->side(), DOCK_NONE);
    }
}

TEST(DockSlider, WhereTheWindowManagerRefusesTheSlideTheWindowShrinksToAStrip) {
    FakeScreen desk(wxSize(1280, 1024), wxRect(0, 0, 1280, 1000));
    XInput pointer;
    ASSERT_NE(pointer.display(), nullptr);
    const struct {
        const char *when;
        std::chrono::milliseconds after;  // from the end of the slide
    } cases[] = {{"at once", 0ms}, {"some time after the slide", 400ms}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.when);
        // A window manager that keeps windows on screen: wherever the slide put it, it
        // is (or soon is again) at the edge.
        wxFrame *frame = nullptr;
        bool refusing = c.after == 0ms;
        DockedWindow window([&] {
            wxPoint asked = frame->GetPosition();
            return refusing ? wxPoint(std::max(asked.x, 0), asked.y) : asked;
        });
        frame = window.frame;
        ASSERT_TRUE(window.placedAt({400, 300}));

        pointer.drag({500, 320}, {2, 330});
        ASSERT_EQ(window.slider->side(), DOCK_LEFT);
        ASSERT_TRUE(pumpUntil([&] { return window.actual() == wxRect(0, 0, 200, 1000); }));

        pointer.moveTo(700, 500);
        if (!refusing) {
            ASSERT_TRUE(pumpUntil([&] { return window.slider->slidAway(); }));
            pumpUntil([] { return false; }, c.after);
            EXPECT_FALSE(window.slider->shrunkToStrip()) << "the slide was let be";
            refusing = true;
        }
        ASSERT_TRUE(pumpUntil([&] { return window.slider->shrunkToStrip(); }));
        EXPECT_TRUE(window.slider->slidAway());
        EXPECT_TRUE(pumpUntil([&] { return window.actual() == wxRect(0, 0, 2, 1000); }))
            << window.actual().width;
        saveBitmapShot(wxBitmap(pointer.screen()), "window_slid_strip");

        pointer.moveTo(1, 500);
        ASSERT_TRUE(pumpUntil([&] { return !window.slider->slidAway(); }));
        EXPECT_FALSE(window.slider->shrunkToStrip());
        EXPECT_TRUE(pumpUntil([&] { return window.actual() == wxRect(0, 0, 200, 1000); }));
        EXPECT_EQ(window.frame->GetMinSize(), wxSize(DockModel::kMinWidth, DockModel::kMinHeight));
        refusing = false;
    }
}

TEST(DockSlider, TheHotKeyBringsItInForFiveSeconds) {
    FakeScreen desk(wxSize(1280, 1024), wxRect(0, 0, 1280, 1000));
    XInput pointer;
    ASSERT_NE(pointer.display(), nullptr);
    DockedWindow window;
    ASSERT_TRUE(window.placedAt({400, 300}));
    EXPECT_FALSE(window.slider->SlideInToStay()) << "not slid away: nothing to do";

    pointer.drag({500, 320}, {600, 3});
    ASSERT_EQ(window.slider->side(), DOCK_TOP);
    pointer.moveTo(900, 800);
    ASSERT_TRUE(pumpUntil([&] { return window.slider->slidAway(); }));
    EXPECT_TRUE(pumpUntil([&] { return window.actual().y == 2 - 400; }));

    EXPECT_TRUE(window.slider->SlideInToStay());
    EXPECT_FALSE(window.slider->slidAway());
    // The cursor is far away, yet it stays.
    pumpUntil([] { return false; }, 1s);
    EXPECT_FALSE(window.slider->slidAway());
    EXPECT_TRUE(pumpUntil([&] { return window.actual().y == 0; }));
}

}  // namespace
