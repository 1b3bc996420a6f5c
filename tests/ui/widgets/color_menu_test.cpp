// The colour menu as GTK shows it: every item a swatch of its colour.
#include "ui/widgets/color_menu.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <set>

#include "platform/gui/popup_menus.h"
#include "tests/ui/harness.h"

namespace {

// Shared between the test and the GLib timeout callback: the menu to read, the picture taken from
// it, and whether the callback has finished.
struct MenuShot {
    wxMenu *menu = nullptr;
    wxImage image;
    bool done = false;
};

// Reads what the shown menu draws, then closes it as a click outside would.
gboolean shootAndDismiss(gpointer data) {
    auto *shot = static_cast<MenuShot *>(data);
    GtkWidget *popup = gtk_widget_get_toplevel(shot->menu->m_menu);
    GdkWindow *window = popup ? gtk_widget_get_window(popup) : nullptr;
    // Until the popup is mapped and viewable the callback returns G_SOURCE_CONTINUE, so GLib calls
    // it again on the next 200 ms tick.
    if (!window || !gdk_window_is_viewable(window)) return G_SOURCE_CONTINUE;
    const int width = gdk_window_get_width(window);
    const int height = gdk_window_get_height(window);
    if (GdkPixbuf *pixels = gdk_pixbuf_get_from_window(window, 0, 0, width, height)) {
        shot->image = wxImage(width, height);
        const int stride = gdk_pixbuf_get_rowstride(pixels);
        const int channels = gdk_pixbuf_get_n_channels(pixels);
        const guchar *bytes = gdk_pixbuf_get_pixels(pixels);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Rows may be padded beyond width times channels, so each pixel is found through
                // the row stride; a fourth channel, if present, is ignored.
                const guchar *p = bytes + y * stride + x * channels;
                shot->image.SetRGB(x, y, p[0], p[1], p[2]);
            }
        }
        g_object_unref(pixels);
    }
    // Cancelling the menu shell closes the popup, so the menu loop inside choose returns with no
    // item chosen, which the test expects as 0.
    gtk_menu_shell_cancel(GTK_MENU_SHELL(shot->menu->m_menu));
    shot->done = true;
    return G_SOURCE_REMOVE;
}

}  // namespace

TEST(ColorMenu, EachItemShowsItsSwatchUnderTheDesktopsDefaultMenuSettings) {
    wxFrame owner(nullptr, wxID_ANY, "colour menu owner", wxPoint(40, 40), wxSize(300, 200));
    owner.Show();
    pumpUntil([&] { return owner.IsShownOnScreen(); });
    pumpPending();

    CColorMenu menu;
    MenuShot shot;
    shot.menu = &menu;
    // The timeout fires from the main loop that choose runs while the menu is open, so it can read
    // and close the menu from there.
    const guint timer = g_timeout_add(200, shootAndDismiss, &shot);
    EXPECT_EQ(popupMenus().choose(&owner, menu, wxPoint(10, 10)), 0);
    // If the callback never finished, its source is still registered and is removed here, so it
    // cannot run later against the freed shot.
    if (!shot.done) g_source_remove(timer);
    ASSERT_TRUE(shot.image.IsOk());
    saveBitmapShot(wxBitmap(shot.image), "color_menu");

    std::set<COLORREF> shown;
    for (int y = 0; y < shot.image.GetHeight(); ++y) {
        for (int x = 0; x < shot.image.GetWidth(); ++x) {
            shown.insert(makeColorRef(shot.image.GetRed(x, y), shot.image.GetGreen(x, y),
                                      shot.image.GetBlue(x, y)));
        }
    }
    // Every id from ID_COLOR_FIRST up to and including ID_COLOR_AUTO must have its exact colour
    // somewhere in the captured menu.
    for (int id = ID_COLOR_FIRST; id <= ID_COLOR_AUTO; ++id) {
        EXPECT_TRUE(shown.count(CColorMenu::GetColor(id))) << "no swatch of item " << id;
    }
}
