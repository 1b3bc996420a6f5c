#pragma once

#include "ui/widgets/menu_entries.h"

// The website the main window's home-page button opens.
constexpr const char *kProgramWebsite = "http://www.talvo.example/";

// Routes the main window's buttons and the commands of its main and status menus, and
// those of the item and list menus that act on the main window or its contact list.
void InstallMainCommands();

// Whether the command works on a loaded user (its status, list, options, history). With
// no user loaded such a command does nothing and its menu item is greyed: 更改用户 and
// 注册向导 are the way in.
bool CommandNeedsUser(int command);
// Whether the command unloads the user: 更改用户, 注册向导 and 退出. While a modal window or
// question is open such a command is greyed, since what the open window does next would
// act on whoever is loaded then.
bool CommandUnloadsUser(int command);
// Greys every item of menu, submenus included, whose command is one of those.
void GreyCommands(MenuEntries &menu, bool (*which)(int command));
