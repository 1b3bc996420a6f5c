#pragma once

// wx takes menu item ids below 0x7FFF only, but the program's commands are numbered up
// to 0xEE48 (the framework's exit and help commands, the plug-in range 60000 to
// 61000). Commands from 0x8000 on therefore travel through wx moved down by 0x7000,
// into 0x1000 to 0x7EFF, where the program numbers no command of its own. Menus,
// accelerators and their handlers all take the moved id; MenuIdToCommand gives the
// program's number back.
constexpr int kMenuIdShift = 0x7000;

constexpr int CommandToMenuId(int commandId) {
    return commandId >= 0x8000 ? commandId - kMenuIdShift : commandId;
}

constexpr int MenuIdToCommand(int menuId) {
    return menuId >= 0x1000 && menuId < 0x8000 ? menuId + kMenuIdShift : menuId;
}

// Commands that several windows' menus carry, by the program's numbers.
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_SELECT_ALL = 57642;
constexpr int ID_CHOOSE_FONT = 32815;
constexpr int ID_CHOOSE_BKCOLOR = 32816;
