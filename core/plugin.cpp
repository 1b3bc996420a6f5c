/*
 * Keeps the registry of plug-ins and starts them: shared libraries are loaded with dlopen, checked
 * for the plug-in ABI version and read into a NetPlugin or ToolPlugin, which registerPlugin then
 * files by name. For external-program plug-ins, a command template is expanded with the contact's
 * address, split into words and started with posix_spawnp without a shell. The program's profile
 * reader and writer are handed to plug-ins as C tables of callbacks, each with the object as an
 * untyped pointer. pluginList owns each registered plug-in and pluginMap indexes the same objects
 * by name, so the two change together.
 */
#include "core/plugin.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "core/profile.h"
#include "core/records.h"

// The environment posix_spawnp passes on, so a started program inherits this process's variables.
extern char **environ;

// Not owning: each entry points into pluginList. clearPlugins empties the map first, so it never
// holds a freed plug-in.
std::map<std::string, Plugin *> pluginMap;
std::vector<std::unique_ptr<Plugin>> pluginList;

namespace {

// The blanks of isspace in the C locale, tested without depending on the current locale.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isIpWord(std::string_view word) {
    return word.size() == 2 && (word[0] == 'i' || word[0] == 'I') &&
           (word[1] == 'p' || word[1] == 'P');
}

std::string dottedIp(uint32_t ip) {
    return std::to_string(ip >> 24) + "." + std::to_string(ip >> 16 & 0xFF) + "." +
           std::to_string(ip >> 8 & 0xFF) + "." + std::to_string(ip & 0xFF);
}

// Null when the library does not export the symbol.
template <typename Fn>
Fn lookUp(void *library, const char *symbol) {
    return reinterpret_cast<Fn>(dlsym(library, symbol));
}

}  // namespace

// Runs of blanks separate the words and there is no quoting, so no word can hold a blank: "  a  b
// " gives "a" and "b".
std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i > start) words.emplace_back(line.substr(start, i - start));
    }
    return words;
}

// A missing entry point is allowed. The table is a local, so the plug-in may use its pointer only
// during the call.
void ToolPlugin::callInit(TalvoLink *link, ProfileReader &settings) const {
    if (!init) return;
    TalvoProfileReader view = profileReaderView(settings);
    init(link, &view);
}

void ToolPlugin::callConfigure(ProfileWriter &settings) const {
    if (!configure) return;
    TalvoProfileWriter view = profileWriterView(settings);
    configure(&view);
}

void ToolPlugin::callAbout() const {
    if (about) about();
}

bool ExePlugin::buildCommand(std::string &out, std::string_view tmpl, uint32_t ip) {
    out.clear();
    size_t i = 0;
    while (i < tmpl.size() && !isBlank(tmpl[i])) out += tmpl[i++];
    while (i < tmpl.size()) {
        if (tmpl[i] != '%') {
            out += tmpl[i++];
        } else if (i + 1 < tmpl.size() && tmpl[i + 1] == '%') {
            out += '%';
            i += 2;
        } else {
            size_t start = ++i;
            while (i < tmpl.size() && !isBlank(tmpl[i])) ++i;
            std::string_view word = tmpl.substr(start, i - start);
            if (isIpWord(word)) {
                out += dottedIp(ip);
            } else {
                out += word;
            }
        }
        // Stops building once over the limit; the check below also covers a first word that is
        // already too long.
        if (out.size() > kMaxCommandLine) break;
    }
    if (out.size() <= kMaxCommandLine) return true;
    out.clear();
    return false;
}

bool ExePlugin::run(const std::string &commandLine) {
    std::vector<std::string> words = splitWords(commandLine);
    if (words.empty()) return false;
    std::vector<char *> argv;
    // The pointers point into words, which stays alive until the spawn is done.
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The program gets none of our sockets and files.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Closes descriptors 3 and up in the child; standard input, output and error are inherited.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid;
    // No shell is involved, so the words reach the program without expansion; argv[0] is searched
    // in PATH.
    int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    // The program runs on by itself; only its exit status is collected, so it leaves no zombie.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

bool ExePlugin::launchRequester(const ZynContact &contact) const {
    return launchClient(contact);
}

bool ExePlugin::launchAcceptor(const ZynContact &contact) const {
    return launchClient(contact);
}

bool ExePlugin::launchClient(const ZynContact &contact) const {
    std::string commandLine;
    return buildCommand(commandLine, clientCommand, contact.ip) && run(commandLine);
}

// Takes ownership even on failure: a name already registered deletes the new plug-in and returns
// false, so the caller must not use it after that.
bool registerPlugin(Plugin *plugin) {
    std::unique_ptr<Plugin> owned(plugin);
    auto [it, added] = pluginMap.emplace(plugin->name, plugin);
    if (!added) return false;
    pluginList.push_back(std::move(owned));
    return true;
}

// The pointer stays valid until clearPlugins.
Plugin *findPlugin(const std::string &name) {
    auto it = pluginMap.find(name);
    return it == pluginMap.end() ? nullptr : it->second;
}

void clearPlugins() {
    pluginMap.clear();
    pluginList.clear();
}

// "/opt/p/chat.so" gives "chat" and "a.b.so" gives "a.b"; a name whose only dot comes first, such
// as ".rc", is kept whole.
std::string fileTitle(std::string_view path) {
    size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = name.find_last_of('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

std::unique_ptr<Plugin> loadPluginLibrary(const std::string &path) {
    // A name without a folder would be searched in the system's library paths.
    if (path.find('/') == std::string::npos) return nullptr;
    // RTLD_NOW makes unresolved symbols fail here rather than at first use; RTLD_LOCAL keeps the
    // library's symbols from later libraries.
    void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    auto abiVersion = lookUp<TalvoPluginAbiVersionFn>(library, "pluginAbiVersion");
    auto getPluginInfo = lookUp<TalvoGetPluginInfoFn>(library, "getPluginInfo");
    if (!abiVersion || !getPluginInfo || abiVersion() != TALVO_PLUGIN_ABI_VERSION) {
        dlclose(library);
        return nullptr;
    }
    TalvoPluginInfo info = {};
    // Preset so that a getPluginInfo that sets no type falls to the unknown case below.
    info.type = -1;
    getPluginInfo(&info);

    std::unique_ptr<Plugin> plugin;
    if (info.type == PLUGIN_NET) {
        auto net = std::make_unique<NetPlugin>();
        // Entry points may be null when the library lacks them; the tool calls above check for
        // that.
        net->createSession = lookUp<TalvoCreateSessionFn>(library, "createSession");
        plugin = std::move(net);
    } else if (info.type == PLUGIN_TOOL) {
        auto tool = std::make_unique<ToolPlugin>();
        tool->init = lookUp<TalvoInitFn>(library, "init");
        tool->configure = lookUp<TalvoConfigureFn>(library, "configure");
        tool->about = lookUp<TalvoAboutFn>(library, "about");
        plugin = std::move(tool);
    } else {
        return nullptr;
    }
    // Named after the file, so two files with the same title clash in registerPlugin.
    plugin->name = fileTitle(path);
    // Bounded by the array, so a name without a zero byte stops at the array's size.
    plugin->displayName.assign(info.displayName,
                               strnlen(info.displayName, sizeof info.displayName));
    plugin->icon = info.icon;
    return plugin;
}

TalvoProfileReader profileReaderView(ProfileReader &profile) {
    TalvoProfileReader view = {};
    view.program = &profile;
    // Captureless lambdas convert to plain function pointers; each casts program back to the
    // reader it came from.
    view.readInt = [](void *program, const char *key, int def) {
        return static_cast<ProfileReader *>(program)->readInt(key, def);
    };
    view.readString = [](void *program, const char *key, const char *def) {
        return static_cast<ProfileReader *>(program)->readString(key, def);
    };
    // Copies at most outSize - 1 bytes plus a zero byte and returns the full length, so a caller
    // can tell it was cut: 10 bytes with outSize 8 copies 7 and returns 10. An outSize of 0 writes
    // nothing.
    view.readEncrypted = [](void *program, const char *key, char *out, size_t outSize) {
        std::string value;
        static_cast<ProfileReader *>(program)->readEncrypted(key, value);
        if (outSize > 0) {
            size_t copied = std::min(value.size(), outSize - 1);
            memcpy(out, value.data(), copied);
            out[copied] = '\0';
        }
        return value.size();
    };
    return view;
}

TalvoProfileWriter profileWriterView(ProfileWriter &profile) {
    TalvoProfileWriter view = {};
    view.program = &profile;
    view.writeInt = [](void *program, const char *key, int value) {
        static_cast<ProfileWriter *>(program)->writeInt(key, value);
    };
    view.writeString = [](void *program, const char *key, const char *value) {
        static_cast<ProfileWriter *>(program)->writeString(key, value);
    };
    view.writeEncrypted = [](void *program, const char *key, const char *value) {
        // The writer's bool becomes 1 or 0 for the C side.
        return static_cast<ProfileWriter *>(program)->writeEncrypted(key, value) ? 1 : 0;
    };
    return view;
}
