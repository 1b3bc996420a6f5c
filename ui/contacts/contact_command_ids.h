#pragma once

// The contact list's commands: the item, group and list menus of the main window, by the
// program's numbers (menus take them through CommandToMenuId in platform/gui/menu_ids.h).

// A contact's menu.
constexpr int ID_CONTACT_MESSAGE = 32793;
constexpr int ID_CONTACT_HISTORY = 32794;
constexpr int ID_CONTACT_DETAIL = 32795;
constexpr int ID_CONTACT_ADDFRIEND = 32801;
constexpr int ID_CONTACT_HOMEPAGE = 32805;
constexpr int ID_CONTACT_SENDMAIL = 32806;

// A group's menu.
constexpr int ID_GROUP_MESSAGE = 32837;
constexpr int ID_GROUP_INFO = 32838;
constexpr int ID_GROUP_QUIT = 32839;

// The list's own menu.
constexpr int ID_OUTBAR_LARGEICON = 32771;
constexpr int ID_OUTBAR_SMALLICON = 32772;
constexpr int ID_OUTBAR_TEXTCOLOR = 32776;
constexpr int ID_OUTBAR_BKCOLOR = 32777;
constexpr int ID_OUTBAR_ONLINEONLY = 50001;
constexpr int ID_OUTBAR_RENAME = 50002;
constexpr int ID_OUTBAR_DELETE = 50003;
constexpr int ID_GROUP_SEARCH = 50004;
constexpr int ID_GROUP_CREATE = 50005;

// The plug-ins' commands, one each, first to last inclusive.
constexpr int ID_PLUGIN_FIRST = 60000;
constexpr int ID_PLUGIN_LAST = 61000;
