#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/plugin_abi.h"

class ProfileReader;
class ProfileWriter;
class ZynContact;

// Kinds of service plug-in (Plugin::type).
enum { PLUGIN_NET = TALVO_PLUGIN_NET, PLUGIN_TOOL = TALVO_PLUGIN_TOOL, PLUGIN_EXE = 2 };

// One service of the registry. Its name is the file's title: the registry key, the name of its
// peer sessions and of its section in plugins.cfg.
class Plugin {
public:
    virtual ~Plugin() = default;

    int type;
    std::string displayName;
    TalvoImage icon = {};
    std::string name;

protected:
    explicit Plugin(int type) : type(type) {}
};

// A library that handles peer sessions of its name.
class NetPlugin : public Plugin {
public:
    NetPlugin() : Plugin(PLUGIN_NET) {}

    TalvoCreateSessionFn createSession = nullptr;
};

// A library run at login with its settings, with an optional settings dialog and about box.
class ToolPlugin : public Plugin {
public:
    ToolPlugin() : Plugin(PLUGIN_TOOL) {}

    // Each call is skipped when the library lacks the function.
    void callInit(TalvoLink *link, ProfileReader &settings) const;
    void callConfigure(ProfileWriter &settings) const;
    void callAbout() const;

    TalvoInitFn init = nullptr;
    TalvoConfigureFn configure = nullptr;
    TalvoAboutFn about = nullptr;
};

// An external program started against a contact's address.
class ExePlugin : public Plugin {
public:
    static constexpr size_t kMaxCommandLine = 1023;

    ExePlugin() : Plugin(PLUGIN_EXE) {}

    // Expands "%ip" (any letter case) to the dotted address and "%%" to "%"; a placeholder is
    // a whole word, and the first word is kept as written. False, out empty, when the result
    // would be longer than kMaxCommandLine.
    static bool buildCommand(std::string &out, std::string_view tmpl, uint32_t ip);
    // Starts the program named by the first word with the other words as its arguments, never
    // through a shell. False when the line is empty or the program could not be started.
    static bool run(const std::string &commandLine);

    // Both sides of an accepted session start the client command for the contact; no path
    // starts the server command. False when the program did not start.
    bool launchRequester(const ZynContact &contact) const;
    bool launchAcceptor(const ZynContact &contact) const;

    std::string clientCommand;
    std::string serverCommand;

private:
    bool launchClient(const ZynContact &contact) const;
};

// The words of a command line as ExePlugin::run passes them: split at white space, none empty.
std::vector<std::string> splitWords(std::string_view line);

// The process-wide registry: records by name, and in the order they were registered.
extern std::map<std::string, Plugin *> pluginMap;
extern std::vector<std::unique_ptr<Plugin>> pluginList;

// Takes the record. The first record of a name stays: a later one is deleted and false returned.
bool registerPlugin(Plugin *plugin);
// The record of that name, or none.
Plugin *findPlugin(const std::string &name);
void clearPlugins();

// Loads a service plug-in library by its full path and makes its record (not registered), named
// by the file's title. None when the library does not load, lacks getPluginInfo, speaks another
// interface version (all three released) or reports a kind other than session or tool (kept
// loaded, as its getPluginInfo already ran).
std::unique_ptr<Plugin> loadPluginLibrary(const std::string &path);

// The file's name without folder and extension.
std::string fileTitle(std::string_view path);

// The link as the libraries see it (theLink behind it).
TalvoLink *pluginLinkView();

// Views of a profile for a library's calls, valid while the profile lives.
TalvoProfileReader profileReaderView(ProfileReader &profile);
TalvoProfileWriter profileWriterView(ProfileWriter &profile);
