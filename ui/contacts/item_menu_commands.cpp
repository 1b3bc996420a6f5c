/*
 * Registers with the command routes a handler for each item-menu and group-wizard command. Each
 * handler finds the clicked contact or group through the list-click record when the command runs,
 * and does nothing when there is no main window or the item no longer resolves. Commands that open
 * windows go through the window slots. The home page and e-mail commands turn the contact's field
 * into a link and open it, or say that the field is empty. Plug-in commands turn their id back
 * into a session plug-in by its position.
 */
#include "ui/contacts/item_menu_commands.h"

#include "core/group.h"
#include "core/link.h"
#include "core/plugin.h"
#include "core/zyn_window.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "ui/app/command_routes.h"
#include "ui/app/list_click.h"
#include "ui/app/main_window.h"
#include "ui/app/window_slots.h"
#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_command_ids.h"
#include "ui/contacts/contact_windows.h"
#include "ui/contacts/item_menu_model.h"
#include "ui/widgets/link_notice.h"

namespace {

constexpr int kQuitGroupText = 557;
constexpr int kHomePageRefusedText = 661;
constexpr int kMailRefusedText = 662;
constexpr int kNoHomePageText = 664;
constexpr int kNoMailText = 665;

// Both dereference mainWindow() directly, so they need a main window to exist.
ZynLink &Link() {
    return mainWindow()->GetLink();
}

wxWindow *Owner() {
    return mainWindow()->GetWindow();
}

// Runs action on the clicked contact when it is still there.
template <typename Action>
void OnClickedContact(Action action) {
    // The lookup happens when the command runs, not when the menu opened, so an item that went in
    // between resolves to null and the action is skipped.
    if (mainWindow() == nullptr) return;
    if (ZynContact *contact = listClick().findContact(Link())) action(*contact);
}

template <typename Action>
void OnClickedGroup(Action action) {
    if (mainWindow() == nullptr) return;
    if (ZynGroup *group = listClick().findGroup(Link())) action(*group);
}

// A contact's home page or e-mail; an empty field is said as such.
void OpenContactLink(const std::string &link, int emptyTextId, int refusedTextId) {
    // HomePageLink and MailLink return an empty string for text made only of blanks, so such a
    // field counts as empty here too.
    if (link.empty()) {
        MessageBoxById(emptyTextId, -1, Owner(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The stored field is GBK bytes; it is converted to wx text before OpenLinkOrSay gets it,
    // together with the message to show on refusal.
    OpenLinkOrSay(Owner(), textFromGbk(link), refusedTextId);
}

void QuitGroup() {
    // Only a Yes answer goes on; the group is looked up again after the box closes.
    if (MessageBoxById(kQuitGroupText, -1, Owner(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The group may have gone while the box was up.
    OnClickedGroup([](ZynGroup &group) { group.quit(); });
}

// One wizard of a type at most; one that is open is left as it is.
void OpenWizardOnce(int windowType, const WindowSlot<> &slot) {
    // mainWindow() is checked first because Link() dereferences it; any window of this type
    // already known to the link stops a second one.
    if (mainWindow() == nullptr || Link().findWindow(windowType)) return;
    slot.open();
}

}  // namespace

void InstallItemMenuCommands() {
    CommandRoutes &routes = commandRoutes();
    WindowSlots &slots = windowSlots();
    // slots is captured by reference, so the object windowSlots() returned must still exist
    // whenever these routes run.
    routes.add(ID_CONTACT_HISTORY, [&slots] {
        OnClickedContact([&slots](ZynContact &contact) { slots.msgManager.open(&contact.qid); });
    });
    routes.add(ID_CONTACT_DETAIL, [&slots] {
        OnClickedContact([&slots](ZynContact &contact) { slots.viewDetail.open(contact.qid); });
    });
    routes.add(ID_CONTACT_HOMEPAGE, [] {
        OnClickedContact([](ZynContact &contact) {
            OpenContactLink(HomePageLink(contact.homepage), kNoHomePageText, kHomePageRefusedText);
        });
    });
    routes.add(ID_CONTACT_SENDMAIL, [] {
        OnClickedContact([](ZynContact &contact) {
            OpenContactLink(MailLink(contact.email), kNoMailText, kMailRefusedText);
        });
    });
    routes.add(ID_GROUP_INFO, [&slots] {
        OnClickedGroup([&slots](ZynGroup &group) { slots.groupInfo.open(&group); });
    });
    routes.add(ID_GROUP_QUIT, QuitGroup);
    routes.add(ID_GROUP_SEARCH,
               [&slots] { OpenWizardOnce(WINDOW_GROUP_SEARCH, slots.groupSearch); });
    routes.add(ID_GROUP_CREATE,
               [&slots] { OpenWizardOnce(WINDOW_GROUP_CREATE, slots.groupCreate); });
    // One handler serves the whole plug-in range; an id beyond the current plug-in count maps to
    // null and does nothing.
    routes.add(ID_PLUGIN_FIRST, ID_PLUGIN_LAST, [](int command) {
        const Plugin *plugin = SessionPluginOf(command);
        if (plugin == nullptr) return;
        OnClickedContact([plugin](ZynContact &contact) { OpenSendRequest(plugin->name, contact); });
    });
}
