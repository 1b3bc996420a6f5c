#pragma once

// The website the main window's home-page button opens.
constexpr const char *kProgramWebsite = "http://www.talvo.example/";

// Routes the main window's buttons and the commands of its main and status menus, and
// those of the item and list menus that act on the main window or its contact list.
void InstallMainCommands();
