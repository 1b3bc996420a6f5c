/*
 * Wraps AT-SPI objects in Accessible, a handle that holds one GObject reference and gives up its
 * copy on destruction, and reads their names, states, text, actions and on-screen extents. findAll
 * walks children depth first from a root, and applicationOf picks a program off the desktop by
 * process id. accessibilityBusAvailable probes D-Bus for the accessibility bus before AT-SPI is
 * initialised. pumpAccessibility drains the default GLib main context so cached state can be
 * refreshed. Any method called on an empty handle returns an empty, false or zero result instead
 * of calling the library.
 */
#include "tests/e2e/accessible_tree.h"

#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include <cstdlib>

namespace {

// Takes ownership of a GLib-allocated string and frees it; null becomes an empty string.
std::string takeString(gchar *text) {
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

bool initialised() {
    // The function-local static runs atspi_init once per process and reuses the result; any
    // non-negative return counts as success.
    static const bool ok = atspi_init() >= 0;
    return ok;
}

}  // namespace

// Adopts the caller's reference without adding one; the destructor releases it.
Accessible::Accessible(AtspiAccessible *adopted) : object_(adopted) {}

Accessible::Accessible(const Accessible &other) : object_(other.object_) {
    if (object_) g_object_ref(object_);
}

// The new reference is taken before the old one is dropped, so two handles to the same object
// cannot let its count reach zero in between.
Accessible &Accessible::operator=(const Accessible &other) {
    if (this == &other) return *this;
    if (other.object_) g_object_ref(other.object_);
    if (object_) g_object_unref(object_);
    object_ = other.object_;
    return *this;
}

Accessible::~Accessible() {
    if (object_) g_object_unref(object_);
}

std::string Accessible::id() const {
    return object_ ? takeString(atspi_accessible_get_accessible_id(object_, nullptr)) : "";
}

std::string Accessible::name() const {
    return object_ ? takeString(atspi_accessible_get_name(object_, nullptr)) : "";
}

std::string Accessible::roleName() const {
    return object_ ? takeString(atspi_accessible_get_role_name(object_, nullptr)) : "";
}

namespace {

// The state set is a new reference of its own and is released before returning.
bool hasState(AtspiAccessible *object, AtspiStateType state) {
    if (!object) return false;
    AtspiStateSet *set = atspi_accessible_get_state_set(object);
    if (!set) return false;
    bool result = atspi_state_set_contains(set, state);
    g_object_unref(set);
    return result;
}

}  // namespace

bool Accessible::showing() const {
    return hasState(object_, ATSPI_STATE_SHOWING);
}

bool Accessible::enabled() const {
    return hasState(object_, ATSPI_STATE_ENABLED);
}

bool Accessible::checked() const {
    return hasState(object_, ATSPI_STATE_CHECKED);
}

// Each child returned by index is a new reference that the explicit constructor adopts. Null
// children are skipped, so the result can be shorter than count, and a negative count on error
// yields no children.
std::vector<Accessible> Accessible::children() const {
    std::vector<Accessible> result;
    if (!object_) return result;
    int count = atspi_accessible_get_child_count(object_, nullptr);
    for (int i = 0; i < count; ++i) {
        if (AtspiAccessible *child = atspi_accessible_get_child_at_index(object_, i, nullptr))
            result.emplace_back(child);
    }
    return result;
}

std::string Accessible::text() const {
    AtspiText *text = object_ ? atspi_accessible_get_text_iface(object_) : nullptr;
    if (!text) return "";
    // Offsets 0 to -1 ask for the whole text.
    std::string result = takeString(atspi_text_get_text(text, 0, -1, nullptr));
    g_object_unref(text);
    return result;
}

int Accessible::characterCount() const {
    AtspiText *text = object_ ? atspi_accessible_get_text_iface(object_) : nullptr;
    // -1 means there is no text interface, which keeps it apart from an empty text (0).
    if (!text) return -1;
    int count = atspi_text_get_character_count(text, nullptr);
    g_object_unref(text);
    return count;
}

bool Accessible::setText(const std::string &utf8) const {
    AtspiEditableText *editable =
        object_ ? atspi_accessible_get_editable_text_iface(object_) : nullptr;
    if (!editable) return false;
    bool ok = atspi_editable_text_set_text_contents(editable, utf8.c_str(), nullptr);
    g_object_unref(editable);
    return ok;
}

bool Accessible::act(const std::string &action) const {
    AtspiAction *actions = object_ ? atspi_accessible_get_action_iface(object_) : nullptr;
    if (!actions) return false;
    int count = atspi_action_get_n_actions(actions, nullptr);
    int chosen = -1;
    // Names are tried in this preference order, not in the object's order. With an empty action
    // and actions [toggle, press], "press" is found first and index 1 runs. A name from this list
    // checks only that name.
    for (const char *wanted : {"click", "press", "activate", "toggle"}) {
        if (!action.empty() && action != wanted) continue;
        for (int i = 0; i < count && chosen < 0; ++i) {
            if (takeString(atspi_action_get_action_name(actions, i, nullptr)) == wanted) chosen = i;
        }
        if (chosen >= 0) break;
    }
    // A name outside the preference list is matched exactly against all of the object's actions.
    if (chosen < 0 && !action.empty()) {
        for (int i = 0; i < count && chosen < 0; ++i) {
            if (takeString(atspi_action_get_action_name(actions, i, nullptr)) == action) chosen = i;
        }
    }
    // The action runs only when an index was found; the interface is released either way.
    bool ok = chosen >= 0 && atspi_action_do_action(actions, chosen, nullptr);
    g_object_unref(actions);
    return ok;
}

bool Accessible::focus() const {
    AtspiComponent *component = object_ ? atspi_accessible_get_component_iface(object_) : nullptr;
    if (!component) return false;
    bool ok = atspi_component_grab_focus(component, nullptr);
    g_object_unref(component);
    return ok;
}

// The box stays all zeros when the object has no component interface or no rectangle; coordinates
// are screen coordinates.
Accessible::Box Accessible::extents() const {
    Box box;
    AtspiComponent *component = object_ ? atspi_accessible_get_component_iface(object_) : nullptr;
    if (!component) return box;
    if (AtspiRect *rect =
            atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr)) {
        box = {rect->x, rect->y, rect->width, rect->height};
        g_free(rect);
    }
    g_object_unref(component);
    return box;
}

namespace {

// Matching comes before recursing, so a parent is listed before its descendants. Root is depth 0,
// so the deepest objects visited are 41 levels below it.
void collect(const Accessible &node, const std::function<bool(const Accessible &)> &match,
             bool onlyShowing, int depth, std::vector<Accessible> &found) {
    // Deep enough for any window of ours; guards against a cycle in a broken tree.
    if (depth > 40) return;
    for (const Accessible &child : node.children()) {
        // A hidden child is skipped along with its whole subtree.
        if (onlyShowing && !child.showing()) continue;
        if (match(child)) found.push_back(child);
        collect(child, match, onlyShowing, depth + 1, found);
    }
}

}  // namespace

std::vector<Accessible> findAll(const Accessible &root,
                                const std::function<bool(const Accessible &)> &match,
                                bool onlyShowing) {
    std::vector<Accessible> found;
    collect(root, match, onlyShowing, 0, found);
    return found;
}

Accessible applicationOf(pid_t pid) {
    if (!initialised()) return {};
    Accessible desktop(atspi_get_desktop(0));
    // The first application whose process id matches wins; an empty handle means none matched or
    // AT-SPI failed to start.
    for (const Accessible &app : desktop.children()) {
        if (static_cast<pid_t>(atspi_accessible_get_process_id(app.get(), nullptr)) == pid)
            return app;
    }
    return {};
}

namespace {

// The session bus's launcher of the accessibility bus answers with its address. Asked
// first because the bus library ends the process when it finds no bus.
bool launcherAnswers() {
    // An address already in the environment is taken as proof, without any D-Bus call.
    if (const char *address = std::getenv("AT_SPI_BUS_ADDRESS"); address && *address) return true;
    if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) return false;
    DBusError error;
    dbus_error_init(&error);
    // A private connection can be closed below without touching the process's shared session
    // connection.
    DBusConnection *session = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!session) {
        dbus_error_free(&error);
        return false;
    }
    // Otherwise losing this connection would end the test process.
    dbus_connection_set_exit_on_disconnect(session, false);
    DBusMessage *call =
        dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
    DBusMessage *reply =
        call ? dbus_connection_send_with_reply_and_block(session, call, 20000, &error) : nullptr;
    const char *address = nullptr;
    // The address points into the reply, so it is checked before the reply is released.
    const bool ok =
        reply &&
        dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID) &&
        address && *address;
    if (reply) dbus_message_unref(reply);
    if (call) dbus_message_unref(call);
    dbus_error_free(&error);
    dbus_connection_close(session);
    dbus_connection_unref(session);
    return ok;
}

}  // namespace

bool accessibilityBusAvailable() {
    // Probed once; the short-circuit keeps atspi_init from running when no launcher answers.
    static const bool available = launcherAnswers() && initialised();
    return available;
}

void pumpAccessibility() {
    // Dispatches whatever is pending without blocking and returns once an iteration dispatches
    // nothing.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}
