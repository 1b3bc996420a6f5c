#include "ui/app/command_routes.h"

#include "ui/contacts/contact_commands.h"
#include "ui/contacts/item_menu_commands.h"
#include "ui/main/main_commands.h"

void CommandRoutes::add(int first, int last, Handler handler) {
    // Whatever overlaps the new range is replaced by it.
    for (auto it = ranges_.begin(); it != ranges_.end();) {
        if (it->first <= last && it->second.last >= first)
            it = ranges_.erase(it);
        else
            ++it;
    }
    ranges_[first] = Range{last, std::move(handler)};
}

void CommandRoutes::add(int commandId, std::function<void()> handler) {
    add(commandId, commandId, [handler = std::move(handler)](int) { handler(); });
}

const CommandRoutes::Range *CommandRoutes::find(int commandId) const {
    auto it = ranges_.upper_bound(commandId);
    if (it == ranges_.begin()) return nullptr;
    --it;
    return commandId <= it->second.last ? &it->second : nullptr;
}

bool CommandRoutes::handles(int commandId) const {
    return find(commandId) != nullptr;
}

bool CommandRoutes::run(int commandId) const {
    const Range *range = find(commandId);
    if (!range) return false;
    // A copy: the handler may install routes while it runs.
    Handler handler = range->handler;
    handler(commandId);
    return true;
}

CommandRoutes &commandRoutes() {
    static CommandRoutes routes;
    return routes;
}

void InstallCommandRoutes() {
    // One line per feature folder that handles commands of the main window, calling
    // that folder's installer.
    InstallContactCommands();
    InstallItemMenuCommands();
    InstallMainCommands();
}
