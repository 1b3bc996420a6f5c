#pragma once

#include <vector>

class ToolPlugin;
class ZynProfile;

// The tool plug-ins the plug-in page lists, in the order they were registered.
std::vector<const ToolPlugin *> toolPlugins();

// Lets the plug-in edit its settings in its section of the profile, then writes the
// profile back. False when the profile could not be written (the plug-in's edit is
// then lost); true as well when the plug-in has no settings of its own.
bool configurePlugin(const ToolPlugin &plugin, ZynProfile &profile);
