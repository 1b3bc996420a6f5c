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

#include <functional>
#include <thread>

#include "core/history_reader.h"
#include "platform/gui/host_lookup.h"
#include "platform/gui/tab_stops.h"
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
    // A user cannot press a greyed button, so a test that does is wrong or shows a fault.
    ASSERT_TRUE(button->IsEnabled()) << "button " << id << " is disabled";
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
    // A user cannot press a greyed button, so a test that does is wrong or shows a fault.
    ASSERT_TRUE(button->IsEnabled()) << "button " << id << " is disabled";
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

void pressKey(wxWindow *window, unsigned keyval, unsigned state) {
    GtkWidget *top = gtk_widget_get_toplevel(wxGetTopLevelParent(window)->GetHandle());
    GdkWindow *target = gtk_widget_get_window(top);
    ASSERT_NE(target, nullptr) << "the window has no native window yet";
    GdkDisplay *display = gdk_window_get_display(target);
    GdkDevice *keyboard = gdk_seat_get_keyboard(gdk_display_get_default_seat(display));
    GdkKeymapKey *keys = nullptr;
    gint count = 0;
    gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count);
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent *event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(target));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.state = state;
        event->key.keyval = keyval;
        event->key.hardware_keycode = count > 0 ? static_cast<guint16>(keys[0].keycode) : 0;
        event->key.string = g_strdup("");
        gdk_event_set_device(event, keyboard);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    g_free(keys);
    pumpPending();
}

wxWindow *focusedIn(wxWindow *scope) {
    GtkWidget *focus =
        gtk_window_get_focus(GTK_WINDOW(gtk_widget_get_toplevel(scope->GetHandle())));
    if (focus == nullptr) return nullptr;
    // Down to the field: a panel or group box is looked into, a field's own inner
    // windows (a list's) are the field.
    std::function<wxWindow *(wxWindow *)> field = [&](wxWindow *window) -> wxWindow * {
        for (wxWindow *child : window->GetChildren()) {
            GtkWidget *own = child->GetHandle();
            if (child->IsTopLevel() || own == nullptr) continue;
            if (own != focus && !gtk_widget_is_ancestor(focus, own)) continue;
            return !child->GetChildren().empty() && !child->AcceptsFocus() ? field(child) : child;
        }
        return nullptr;
    };
    return field(scope);
}

std::vector<int> tabWalk(wxWindow *start, int steps, bool backwards, wxWindow *scope) {
    if (scope == nullptr) scope = wxGetTopLevelParent(start);
    start->SetFocus();
    pumpPending();
    std::vector<int> ids;
    for (int i = 0; i < steps; ++i) {
        pressKey(start, backwards ? GDK_KEY_ISO_Left_Tab : GDK_KEY_Tab,
                 backwards ? GDK_SHIFT_MASK : 0);
        wxWindow *focused = focusedIn(scope);
        ids.push_back(focused ? focused->GetId() : 0);
    }
    return ids;
}

std::vector<int> readingOrder(wxWindow *window) {
    std::vector<int> ids;
    for (wxWindow *field : FieldsInReadingOrder(window)) ids.push_back(field->GetId());
    return ids;
}

void expectTabFollowsReadingOrder(wxWindow *window, const std::string &what) {
    pumpPending();
    const std::vector<int> expected = readingOrder(window);
    if (expected.size() < 2) return;  // nowhere for Tab to go inside
    std::vector<int> walked = tabWalk(window->FindWindow(expected[0]),
                                      static_cast<int>(expected.size()) - 1, false, window);
    walked.insert(walked.begin(), expected[0]);
    EXPECT_EQ(walked, expected) << what;
}

wxString builtProgramDir() {
    return wxString(TALVO_BINARY_DIR) + "/bin/";
}

namespace {

// The program runs the checking history reader from its own folder; this test program
// lives elsewhere. Every test starts with the built reader and its usual limit: a test
// that tried a fake one, in a folder deleted at its end, would otherwise leave the tests
// after it (in shuffled order) with a reader that cannot be started.
class BuiltReaderForEveryTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override {
        setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
        setHistoryReaderTimeLimit(kHistoryReaderTimeLimitMs);
    }
};

}  // namespace

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new BuiltReaderForEveryTest);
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
