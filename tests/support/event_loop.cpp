/*
 * Gives tests a wx event loop on which sockets and timers can run. runningLoop uses an already
 * active loop if there is one. Otherwise it initialises wx as a console application, sends wx
 * logging to stderr, turns wx assertions into test failures, and creates and activates its own
 * loop. pumpUntil drives the loop in slices of at most 10 ms until a condition holds or a deadline
 * passes, and pumpFor is pumpUntil with a condition that never holds.
 */
#include "tests/support/event_loop.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>

namespace {

// A failed wx assertion would otherwise wait for an answer on the terminal.
void failTestOnAssert(const wxString &file, int line, const wxString &func, const wxString &cond,
                      const wxString &msg) {
    ADD_FAILURE() << "wx assertion " << cond.utf8_string() << " failed in " << func.utf8_string()
                  << " (" << file.utf8_string() << ":" << line << "): " << msg.utf8_string();
}

// Only wx's base library is linked here: wxTheApp would name the GUI application.
wxAppConsole *application() {
    return wxAppConsole::GetInstance();
}

wxEventLoopBase *runningLoop() {
    // Kept across calls, so wx is initialised and this loop created at most once per process.
    static wxEventLoopBase *ours = nullptr;
    if (wxEventLoopBase *active = wxEventLoopBase::GetActive()) return active;
    if (!ours) {
        if (!application()) {
            static int argc = 1;
            static char name[] = "talvo-test";
            static char *argv[] = {name, nullptr};
            if (!wxInitialize(argc, argv)) {
                ADD_FAILURE() << "wx could not be initialised";
                return nullptr;
            }
        }
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxSetAssertHandler(failTestOnAssert);
        ours = application()->GetTraits()->CreateEventLoop();
    }
    wxEventLoopBase::SetActive(ours);
    return ours;
}

}  // namespace

void startEventLoop() {
    runningLoop();
}

bool pumpUntil(const std::function<bool()> &done, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    wxEventLoopBase *loop = runningLoop();
    // With no loop nothing can run, so the condition is checked only once.
    if (!loop) return done();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return done();
        // At most 10 ms per dispatch, so done() is checked often and the deadline is not overshot
        // by much. For example, with 4 ms left the dispatch waits at most 4 ms.
        loop->DispatchTimeout(static_cast<unsigned long>(std::min<long>(left.count(), 10)));
        if (wxAppConsole *app = application()) app->ProcessPendingEvents();
    }
    return true;
}

void pumpFor(int ms) {
    pumpUntil([] { return false; }, ms);
}
