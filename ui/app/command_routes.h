#pragma once

#include <functional>
#include <map>

// The main window's commands (menu items and buttons), each routed to the feature that
// handles it. The main window runs whatever a menu or button gives it through here and
// knows no feature's commands itself. Each feature adds its handlers from
// InstallCommandRoutes() (command_routes.cpp), the one list of installers, as the window
// slots are installed.
class CommandRoutes {
public:
    using Handler = std::function<void(int commandId)>;

    // Routes the commands first to last (one command: first == last) to handler. A
    // command has one handler: a later add for it replaces the earlier.
    void add(int first, int last, Handler handler);
    void add(int commandId, std::function<void()> handler);
    bool handles(int commandId) const;
    // Runs the command's handler; false when none is installed.
    bool run(int commandId) const;
    void clear() { ranges_.clear(); }

private:
    struct Range {
        int last;
        Handler handler;
    };
    // By first command; ranges do not overlap.
    std::map<int, Range> ranges_;
    const Range *find(int commandId) const;
};

CommandRoutes &commandRoutes();

// Installs every feature's command handlers; the start-up calls it once.
void InstallCommandRoutes();
