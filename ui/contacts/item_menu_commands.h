#pragma once

// Routes the commands of the contact and group item menus and of the group commands
// in the list's menu that open windows of their own: history, details, home page,
// e-mail, group information, leaving a group, the group wizards, the plug-ins.
void InstallItemMenuCommands();
