/*
 * Tests CGfxPopupMenu, a wxMenu addressed by program command numbers. CommandToMenuId maps each
 * command to a menu id below 0x7FFF, and MenuIdToCommand maps it back. UpdateItems enables or
 * greys items from a MenuCommandTable. SetItemBitmap and InsertBitmapItem give items pictures,
 * loading each picture number once. The last test checks that pictures reach the GTK menu items
 * even though GTK's menu setting hides images.
 */
#include "ui/widgets/gfx_popup_menu.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/frame.h>

#include "tests/ui/program_folder.h"

namespace {

// Numbers as the program's commands have them, above what wx menus take directly.
enum { ID_HANDLED = 32780, ID_UNHANDLED, ID_UPDATED, ID_SUB_HANDLED, ID_SUB_UNHANDLED };

}  // namespace

TEST(GfxPopupMenu, UpdateItemsGreysCommandsWithoutAHandlerAndKeepsWhatHandlersSet) {
    UseTestPictures();
    wxFrame owner(nullptr, wxID_ANY, "menu owner");
    MenuCommandTable table;
    int handled = 0;
    // Bind attaches the handler to the owner under the program command, for the table passed to
    // UpdateItems below. The second Bind also gives ID_UPDATED an update handler that disables it.
    table.Bind(&owner, ID_HANDLED, [&handled](wxCommandEvent &) { ++handled; });
    table.Bind(
        &owner, ID_UPDATED, [](wxCommandEvent &) {},
        [](wxUpdateUIEvent &event) { event.Enable(false); });
    table.Add(ID_SUB_HANDLED);

    CGfxPopupMenu menu;
    menu.AppendCommand(ID_HANDLED, "handled");
    menu.AppendCommand(ID_UNHANDLED, "unhandled");
    menu.AppendSeparator();
    menu.AppendCommand(ID_UPDATED, "disabled by its update");
    auto *sub = new wxMenu;
    sub->Append(CommandToMenuId(ID_SUB_HANDLED), "sub handled");
    sub->Append(CommandToMenuId(ID_SUB_UNHANDLED), "sub unhandled");
    menu.AppendSubMenu(sub, "sub");
    menu.Enable(CommandToMenuId(ID_HANDLED), false);  // a handled command is enabled again

    menu.UpdateItems(table);
    EXPECT_TRUE(menu.IsCommandEnabled(ID_HANDLED));
    EXPECT_FALSE(menu.IsCommandEnabled(ID_UNHANDLED));
    EXPECT_FALSE(menu.IsCommandEnabled(ID_UPDATED));
    EXPECT_TRUE(menu.IsCommandEnabled(ID_SUB_HANDLED));
    EXPECT_FALSE(menu.IsCommandEnabled(ID_SUB_UNHANDLED));

    // The event carries the mapped menu id, yet the handler bound under ID_HANDLED runs, so the
    // binding listens on the mapped id.
    wxCommandEvent command(wxEVT_MENU, CommandToMenuId(ID_HANDLED));
    owner.ProcessWindowEvent(command);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(MenuIdToCommand(command.GetId()), ID_HANDLED);
}

TEST(GfxPopupMenu, ItemsGetTheirPicturesInPlaceAndEachBitmapLoadsOnce) {
    UseTestPictures();
    CGfxPopupMenu menu;
    menu.AppendCommand(ID_HANDLED, "first");
    menu.AppendCommand(ID_UNHANDLED, "second");
    menu.AppendSeparator();
    auto *sub = new wxMenu;
    sub->Append(CommandToMenuId(ID_SUB_HANDLED), "inside");
    menu.AppendSubMenu(sub, "sub");
    menu.Enable(CommandToMenuId(ID_UNHANDLED), false);

    // Pictures 195, 196 and 194 are each loaded once although 195 serves two items, hence the
    // count of 3.
    menu.SetItemBitmap(ID_HANDLED, 195);
    menu.SetItemBitmap(ID_UNHANDLED, 195);
    menu.SetItemBitmap(ID_SUB_HANDLED, 196);  // by command, inside the submenu
    menu.SetItemBitmap(2, 194, false);        // a separator keeps no picture
    // Inserting at position 0 shifts the two commands to 1 and 2 and the separator to 3, making
    // five items with the submenu.
    menu.InsertBitmapItem(ID_UPDATED, 194, "inserted", 0);

    EXPECT_EQ(menu.LoadedBitmapCount(), 3u);
    ASSERT_EQ(menu.GetMenuItemCount(), 5u);
    EXPECT_EQ(MenuIdToCommand(menu.FindItemByPosition(0)->GetId()), ID_UPDATED);
    EXPECT_EQ(MenuIdToCommand(menu.FindItemByPosition(1)->GetId()), ID_HANDLED);
    EXPECT_EQ(MenuIdToCommand(menu.FindItemByPosition(2)->GetId()), ID_UNHANDLED);
    EXPECT_TRUE(menu.FindItemByPosition(3)->IsSeparator());
    wxBitmap picture = menu.FindItem(CommandToMenuId(ID_HANDLED))->GetBitmap();
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetWidth(), 16);
    EXPECT_TRUE(menu.FindItem(CommandToMenuId(ID_SUB_HANDLED))->GetBitmap().IsOk());
    EXPECT_FALSE(menu.IsCommandEnabled(ID_UNHANDLED));  // re-inserting kept the state
    EXPECT_FALSE(menu.FindItemByPosition(3)->GetBitmap().IsOk());
}

TEST(MenuIds, ProgramCommandsTravelBelowTheWxLimitAndComeBack) {
    // The list mixes numbers below and above 0x7FFF (32767). Each must come out below it and map
    // back unchanged.
    for (int command : {1000, 1001, 32768, 32841, 50005, 57665, 57670, 60000, 61000}) {
        int menuId = CommandToMenuId(command);
        EXPECT_LT(menuId, 0x7FFF) << command;
        EXPECT_EQ(MenuIdToCommand(menuId), command) << command;
    }
}

TEST(GfxPopupMenu, PicturesShowUnderTheDesktopsDefaultMenuSettings) {
    UseTestPictures();
    // Starting at TRUE proves that the FALSE seen next was read from the settings.
    gboolean desktopShowsImages = TRUE;
    g_object_get(gtk_settings_get_default(), "gtk-menu-images", &desktopShowsImages, nullptr);
    EXPECT_FALSE(desktopShowsImages);  // GTK's default, which hid every picture

    CGfxPopupMenu menu;
    menu.AppendCommand(ID_HANDLED, "by command");
    menu.InsertBitmapItem(ID_UPDATED, 194, "inserted");
    menu.SetItemBitmap(ID_HANDLED, 195);
    wxFrame owner(nullptr, wxID_ANY, "menu owner");
    menu.SetupBitmaps(&owner);  // what showing the menu does first: the pictures go to GTK
    for (int command : {ID_HANDLED, ID_UPDATED}) {
        GtkWidget *item = menu.FindItem(CommandToMenuId(command))->GetMenuItem();
        ASSERT_NE(item, nullptr);
        gboolean always = FALSE;
        GtkWidget *image = nullptr;
        // g_object_get hands back its own reference to the image widget, which is released just
        // below.
        g_object_get(item, "always-show-image", &always, "image", &image, nullptr);
        EXPECT_TRUE(always) << command;
        EXPECT_NE(image, nullptr) << command;
        if (image) g_object_unref(image);
    }
}
