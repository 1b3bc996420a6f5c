// The history list beside the send window and beside the viewer, on a contact with
// 10,000 stored messages: from a pointer click on the window's history button to the
// list drawn. Target: at most 50 ms.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/vlbox.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/support/benchmarks_end.h"
#include "bench/support/stored_history.h"
#include "tests/support/fake_main_window.h"
#include "tests/support/temp_folder.h"
#include "ui/chat/send_msg_dlg.h"
#include "ui/chat/view_msg_dlg.h"

// X11 last: its macros (None, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr int kMessages = 10000;
constexpr int kHistoryButton = 1026;
constexpr int kHistoryList = 1046;
const QID kFriend(10002);

struct Fixture {
    Fixture() {
        setDataDir(folder.path() + "/");
        storeHistory(kFriend, kMessages);
        main.link.myInfo.qid = QID(10001);
        main.link.myInfo.nick = "me";
        main.link.contacts.push_back(std::make_unique<ZynContact>());
        contact = main.link.contacts.back().get();
        contact->qid = kFriend;
        contact->nick = "friend";
    }
    TempFolder folder;
    FakeMainWindow main;
    ZynContact *contact = nullptr;
};

Fixture &fixture() {
    return SharedFixture<Fixture>();
}

// Lets the window system and the program deliver what is pending, until done says so
// or the time is up; false on the time-out.
template <typename Done>
bool pumpUntil(Done done, std::chrono::milliseconds timeout = std::chrono::seconds(2)) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxYield();
    }
    return true;
}

// Clicks the history button with the pointer through the X server's test extension,
// straight away (wxUIActionSimulator waits about 100 ms around each click).
void clickHistoryButton(wxWindow *window) {
    static Display *display = XOpenDisplay(nullptr);
    wxWindow *button = window->FindWindow(kHistoryButton);
    wxPoint centre = button->GetScreenRect().GetPosition() + button->GetSize() / 2;
    XTestFakeMotionEvent(display, -1, centre.x, centre.y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

// Shows the list by a click, timing it until the list has been drawn, then hides it by
// another, untimed.
void timeHistoryList(benchmark::State &state, wxWindow *window) {
    window->Show();
    window->Raise();
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));  // mapped and settled
    wxWindow *list = window->FindWindow(kHistoryList);
    if (list == nullptr) {
        state.SkipWithError("no history list");
        return;
    }
    using Clock = std::chrono::steady_clock;
    bool drawn = false;
    Clock::time_point clicked, painted;
    list->Bind(wxEVT_PAINT, [&](wxPaintEvent &event) {
        if (!drawn) painted = Clock::now();
        drawn = true;
        event.Skip();
    });
    window->FindWindow(kHistoryButton)->Bind(wxEVT_BUTTON, [&clicked](wxCommandEvent &event) {
        clicked = Clock::now();
        event.Skip();
    });
    double programMs = 0;
    for (auto _ : state) {
        drawn = false;
        clickHistoryButton(window);
        if (!pumpUntil([&] { return drawn; })) {
            state.SkipWithError("the list was not drawn after the click");
            break;
        }
        state.PauseTiming();
        programMs += std::chrono::duration<double, std::milli>(painted - clicked).count();
        if (static_cast<wxVListBox *>(list)->GetItemCount() == 0) {
            state.SkipWithError("the list shows no history");
            break;
        }
        clickHistoryButton(window);
        if (!pumpUntil([&] { return !list->IsShown(); })) {
            state.SkipWithError("the list did not go on the second click");
            break;
        }
        state.ResumeTiming();
    }
    // The part from the button reporting the click to the list drawn: the rest is the
    // pointer's way through the X server and GTK.
    if (state.iterations() > 0) {
        state.counters["from_button_ms"] = programMs / static_cast<double>(state.iterations());
    }
    window->Destroy();
    wxYield();
}

void BM_SendWindowHistory(benchmark::State &state) {
    timeHistoryList(state, new CSendMsgDlg(fixture().contact, nullptr));
}
BENCHMARK(BM_SendWindowHistory)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ViewerHistory(benchmark::State &state) {
    timeHistoryList(state, new CViewMsgDlg(fixture().contact, nullptr));
}
BENCHMARK(BM_ViewerHistory)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
