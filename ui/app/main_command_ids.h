#pragma once

// The main window's own commands: its main and status menus and the framework's exit and
// help, by the program's numbers (menus take them through CommandToMenuId in
// platform/gui/menu_ids.h). The contact list's commands are in
// ui/contacts/contact_command_ids.h.

// The main menu.
constexpr int ID_MAIN_WEBCODE = 32841;
constexpr int ID_MAIN_MSGMGR = 32821;
constexpr int ID_MAIN_FRIENDMGR = 32820;
constexpr int ID_MAIN_BROADCAST = 32823;
constexpr int ID_MAIN_CHANGEUSER = 32797;
constexpr int ID_MAIN_REGWIZARD = 32796;
constexpr int ID_MAIN_MYDETAIL = 32786;
constexpr int ID_MAIN_OPTIONS = 32780;
constexpr int ID_HELP = 57670;
// Closes the main window, which ends the program.
constexpr int ID_APP_EXIT = 57665;

// The status menu.
constexpr int ID_STATUS_ONLINE = 32781;
constexpr int ID_STATUS_OFFLINE = 32782;
constexpr int ID_STATUS_INVISIBLE = 32788;
constexpr int ID_STATUS_AWAY = 32791;
constexpr int ID_STATUS_AWAY_CUSTOM = 32792;
// The automatic-reply lines, one each; the menu may show more lines than are numbered.
constexpr int ID_AUTOREPLY_FIRST = 40000;
constexpr int ID_AUTOREPLY_LAST = 40009;
