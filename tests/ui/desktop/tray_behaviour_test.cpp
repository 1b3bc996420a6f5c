/*
 * Tests the tray behaviour with fake timers, a tray icon and an owner that logs what it is asked
 * to do. The factory keeps each timer in the order it is made. The tests take the first as the
 * flash timer and the second as the single-click timer, so the behaviour must make them in that
 * order. A left press waits the double-click time before opening the status menu, a double click
 * in that time opens the next message instead, and unloading stops both timers.
 */
#include "ui/desktop/tray_behaviour.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/frame.h>

#include <list>
#include <string>
#include <vector>

#include "core/records.h"
#include "tests/support/fake_timer.h"
#include "tests/ui/harness.h"

namespace {

wxIcon colouredIcon(const wxColour &colour) {
    wxImage image(16, 16);
    image.SetRGB(wxRect(0, 0, 16, 16), colour.Red(), colour.Green(), colour.Blue());
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

// Samples the centre pixel of the 16 by 16 icon, enough since the icons are one colour.
wxColour colourOf(const wxIcon &icon) {
    wxBitmap bitmap;
    bitmap.CopyFromIcon(icon);
    wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(8, 8), image.GetGreen(8, 8), image.GetBlue(8, 8));
}

// Both phases differ from the green the flash test starts with, so each state can be told apart.
const wxColour kOnColour(200, 40, 40);
const wxColour kOffColour(255, 255, 255);

class Owner : public TrayOwner {
public:
    bool UserLoaded() override { return loaded; }
    const ZynMsg *FirstPendingMsg() override {
        return pending.empty() ? nullptr : &pending.front();
    }
    // Each call is logged with its phase, so the order of phases can be checked as well as the
    // colours.
    wxIcon FlashPicture(const ZynMsg &, bool on) override {
        calls.push_back(on ? "picture on" : "picture off");
        return colouredIcon(on ? kOnColour : kOffColour);
    }
    void ShowStatusMenu() override { calls.push_back("status menu"); }
    void ShowMainMenu() override { calls.push_back("main menu"); }
    void OpenNextMsg() override { calls.push_back("next message"); }

    bool loaded = true;
    std::list<ZynMsg> pending;
    std::vector<std::string> calls;
};

class TrayBehaviourTest : public ::testing::Test {
protected:
    // timers, icon and owner are declared before tray, so they exist when its constructor runs.
    TrayBehaviourTest()
        : tray(icon, owner, [this](std::function<void()> action) {
              auto timer = std::make_unique<FakeTimer>(std::move(action));
              timers.push_back(timer.get());
              return std::unique_ptr<Timer>(std::move(timer));
          }) {
        // The icon is made once tray exists, given the tray and the id the tests use.
        icon.create(&tray, TrayBehaviour::kTrayIconId);
    }
    // at throws if fewer timers were made than a test expects.
    FakeTimer &flash() { return *timers.at(0); }
    FakeTimer &click() { return *timers.at(1); }

    std::vector<FakeTimer *> timers;
    TrayIcon icon;
    Owner owner;
    TrayBehaviour tray;
};

TEST_F(TrayBehaviourTest, OneClickOpensTheStatusMenuAfterTheDoubleClickTimeADoubleClickNever) {
    tray.OnTrayNotify(TrayBehaviour::kTrayIconId, TrayMouse::LeftDown);
    EXPECT_TRUE(click().isRunning());
    EXPECT_EQ(click().interval(), DoubleClickTime());
    EXPECT_TRUE(owner.calls.empty()) << "nothing before the double-click time";
    // Firing stands in for the double-click time passing; the menu opens then and the timer stops.
    click().fire();
    EXPECT_EQ(owner.calls, std::vector<std::string>{"status menu"});
    EXPECT_FALSE(click().isRunning());

    owner.calls.clear();
    tray.OnTrayNotify(TrayBehaviour::kTrayIconId, TrayMouse::LeftDown);
    tray.OnTrayNotify(TrayBehaviour::kTrayIconId, TrayMouse::LeftDoubleClick);
    // After a double click the tick opens no status menu; only the next message is asked for.
    click().fire();
    EXPECT_EQ(owner.calls, std::vector<std::string>{"next message"});

    owner.calls.clear();
    tray.OnTrayNotify(TrayBehaviour::kTrayIconId, TrayMouse::RightUp);
    EXPECT_EQ(owner.calls, std::vector<std::string>{"main menu"});
}

TEST_F(TrayBehaviourTest, ClicksWithoutAUserOrOnAnotherIconDoNothing) {
    // With no user, no event on the tray id acts; with a user, events on another id are ignored.
    owner.loaded = false;
    for (TrayMouse mouse : {TrayMouse::LeftDown, TrayMouse::LeftDoubleClick, TrayMouse::RightUp})
        tray.OnTrayNotify(TrayBehaviour::kTrayIconId, mouse);
    owner.loaded = true;
    for (TrayMouse mouse : {TrayMouse::LeftDown, TrayMouse::LeftDoubleClick, TrayMouse::RightUp})
        tray.OnTrayNotify(TrayBehaviour::kTrayIconId + 1, mouse);
    EXPECT_FALSE(click().isRunning());
    EXPECT_TRUE(owner.calls.empty());
}

TEST_F(TrayBehaviourTest, TheFlashAlternatesOnTheFirstMessageAndNeverTicksOnAnEmptyQueue) {
    icon.setIcon(colouredIcon(wxColour(0, 160, 0)));
    tray.StartFlash();
    EXPECT_TRUE(flash().isRunning());
    EXPECT_EQ(flash().interval(), TrayBehaviour::kFlashMs);

    // The queue emptied without the flash being stopped: the tick leaves all alone.
    flash().fire();
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_FALSE(flash().isRunning());
    EXPECT_EQ(colourOf(icon.icon()), wxColour(0, 160, 0));

    owner.pending.emplace_back();
    // The first tick after a start shows the on phase, then the phases alternate.
    tray.StartFlash();
    flash().fire();
    EXPECT_EQ(colourOf(icon.icon()), kOnColour) << "the first tick shows the on phase";
    flash().fire();
    EXPECT_EQ(colourOf(icon.icon()), kOffColour);
    flash().fire();
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"picture on", "picture off", "picture on"}));

    tray.OnTrayNotify(TrayBehaviour::kTrayIconId, TrayMouse::LeftDown);
    // A click timer that a left press started is stopped by OnUnload along with the flash.
    tray.OnUnload();
    EXPECT_FALSE(flash().isRunning()) << "the flash outlived the user";
    EXPECT_FALSE(click().isRunning());
}

TEST_F(TrayBehaviourTest, HidesIntoTheTrayOnlyWhenATrayShowsTheIcon) {
    auto *frame = new wxFrame(nullptr, wxID_ANY, "tray");
    frame->Show();
    pumpPending();

    // No tray host on this desktop: hidden, the window could not be found again.
    tray.SetTrayHostCheck([] { return false; });
    icon.setIcon(colouredIcon(kOnColour));
    EXPECT_FALSE(tray.IconShown());
    tray.HideToTray(*frame);
    EXPECT_TRUE(frame->IsShown());

    tray.SetTrayHostCheck([] { return true; });
    EXPECT_TRUE(tray.IconShown());
    tray.HideToTray(*frame);
    EXPECT_FALSE(frame->IsShown());

    icon.destroy();
    EXPECT_FALSE(tray.IconShown());
    frame->Destroy();
    // Lets wx finish the deferred destroy before the test ends.
    pumpPending();
}

}  // namespace
