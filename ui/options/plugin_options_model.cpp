/*
 * Lists the registered tool plug-ins by filtering pluginList on type. Runs one tool's
 * configuration inside its own profile section, then flushes the profile.
 */
#include "ui/options/plugin_options_model.h"

#include "core/plugin.h"
#include "core/profile.h"

std::vector<const ToolPlugin *> toolPlugins() {
    std::vector<const ToolPlugin *> tools;
    for (const auto &plugin : pluginList) {
        if (plugin->type == PLUGIN_TOOL)
            tools.push_back(static_cast<const ToolPlugin *>(plugin.get()));
    }
    return tools;
}

bool configurePlugin(const ToolPlugin &plugin, ZynProfile &profile) {
    // With no configure hook there is nothing to write, so this counts as success.
    if (!plugin.configure) return true;
    profile.open(plugin.name);
    plugin.callConfigure(profile);
    return profile.flush();
}
