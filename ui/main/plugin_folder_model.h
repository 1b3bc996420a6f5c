#pragma once

#include <string>

class ZynLink;

// Fills the plug-in registry from the folder "plugins" of the program folder: every
// library (*.so) that speaks our plug-in interface, then every service description
// (*.ini), each kind in name order. Run once per link, which holds the records until it
// goes; libraries stay loaded for the whole run. A file that is not taken is reported
// with one line on standard error and otherwise skipped; a missing folder gives no
// plug-ins.
void LoadPlugins(const std::string &programDir, ZynLink &link);
