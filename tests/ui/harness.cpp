// The main of ui_tests: starts wx once, keeps every log line and failed assertion out
// of modal boxes (a box would hang a headless run), then runs the tests.
#include "tests/ui/harness.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/window.h>

#include <thread>

#include "platform/gui/host_lookup.h"
#include "ui/app/zyn_app.h"

namespace {

void failOnAssert(const wxString &file, int line, const wxString &func, const wxString &cond,
                  const wxString &msg) {
    ADD_FAILURE() << "wx assertion failed at " << file << ":" << line << " in " << func << ": "
                  << cond << " " << msg;
}

wxString shotPath(const wxString &name) {
    wxString dir = wxString(TALVO_BINARY_DIR) + "/ui-shots";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return dir + "/" + name + ".png";
}

}  // namespace

bool pumpUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    wxEventLoopBase *loop = wxEventLoopBase::GetActive();
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return condition();
        if (loop) {
            while (loop->Pending()) loop->Dispatch();
            loop->ProcessIdle();
        }
        wxTheApp->ProcessPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void clickButton(wxWindow *window, int id) {
    wxWindow *button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << "button " << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

void pumpPending() {
    wxEventLoopBase *loop = wxEventLoopBase::GetActive();
    if (loop) {
        while (loop->Pending()) loop->Dispatch();
        // Idle time is when windows that were destroyed really go.
        loop->ProcessIdle();
    }
    wxTheApp->ProcessPendingEvents();
}

void whenModal(wxDialog *dialog, std::function<void()> action) {
    wxTheApp->CallAfter([dialog, action] {
        if (dialog->IsModal()) {
            action();
        } else {
            whenModal(dialog, action);
        }
    });
}

void click(wxWindow *window, int id) {
    wxWindow *button = window->FindWindow(id);
    ASSERT_NE(button, nullptr) << "button " << id;
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

wxString saveBitmapShot(const wxBitmap &bitmap, const wxString &name) {
    wxString path = shotPath(name);
    if (!bitmap.IsOk() || !bitmap.ConvertToImage().SaveFile(path, wxBITMAP_TYPE_PNG)) {
        return wxString();
    }
    return path;
}

wxImage windowPixels(wxWindow *window) {
    window->Update();
    pumpPending();
    // Read from the window's own X window, as the server holds it now; a copy of the
    // whole screen came back stale after the first one in a process.
    wxWindow *top = wxGetTopLevelParent(window);
    GdkWindow *own = gtk_widget_get_window(top->GetHandle());
    if (!own) return wxImage();
    gdk_display_sync(gdk_window_get_display(own));
    int originX = 0;
    int originY = 0;
    gdk_window_get_origin(own, &originX, &originY);
    wxRect rect = window->GetScreenRect();
    GdkPixbuf *pixbuf = gdk_pixbuf_get_from_window(own, rect.x - originX, rect.y - originY,
                                                   rect.width, rect.height);
    if (!pixbuf) return wxImage();
    int width = gdk_pixbuf_get_width(pixbuf);
    int height = gdk_pixbuf_get_height(pixbuf);
    int channels = gdk_pixbuf_get_n_channels(pixbuf);
    int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar *pixels = gdk_pixbuf_get_pixels(pixbuf);
    wxImage image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const guchar *p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    }
    g_object_unref(pixbuf);
    return image;
}

wxString saveWindowShot(wxWindow *window, const wxString &name) {
    wxImage image = windowPixels(window);
    if (!image.IsOk()) return wxString();
    return saveBitmapShot(wxBitmap(image), name);
}

void PrintTo(const wxColour &colour, std::ostream *out) {
    *out << "rgb(" << int(colour.Red()) << ", " << int(colour.Green()) << ", " << int(colour.Blue())
         << ")";
}

wxString builtProgramDir() {
    return wxString(TALVO_BINARY_DIR) + "/bin/";
}

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The application object is the program's own, so every window under test finds
    // theApp as it would in the program; its start-up runs in the tests that need it.
    wxApp::SetInstance(new CZynApp());
    if (!wxEntryStart(argc, argv)) {
        fprintf(stderr, "cannot start wx (is DISPLAY set?)\n");
        return 2;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(failOnAssert);
    wxInitAllImageHandlers();

    // A loop must be running for timers, idle events and CallAfter to work.
    wxEventLoopBase *loop = wxTheApp->GetTraits()->CreateEventLoop();
    wxEventLoopBase::SetActive(loop);

    int result = RUN_ALL_TESTS();

    stopHostLookups();
    wxEventLoopBase::SetActive(nullptr);
    delete loop;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
