/*
 * Loads plug-ins from the program folder's plugins subfolder: first every .so library, then every
 * .ini service, each group in sorted path order. A file that fails is reported on standard error
 * and skipped, and loading goes on. Because the libraries register first, an .ini whose file title
 * matches an already registered plug-in is skipped.
 */
#include "ui/main/plugin_folder_model.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "core/link.h"
#include "core/plugin.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> filesEndingIn(const fs::path &folder, const std::string &extension) {
    std::vector<std::string> files;
    std::error_code error;
    // A missing or unreadable folder gives an empty list, because the error ends the loop instead
    // of throwing.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == extension && it->is_regular_file(error)) {
            files.push_back(it->path().string());
        }
    }
    // Directory order is unspecified; sorting makes the load order repeat from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

void reportSkipped(const std::string &path, const std::string &why) {
    std::fprintf(stderr, "Talvo: plug-in %s skipped: %s\n", path.c_str(), why.c_str());
}

}  // namespace

void LoadPlugins(const std::string &programDir, ZynLink &link) {
    fs::path folder = fs::path(programDir) / "plugins";
    for (const std::string &path : filesEndingIn(folder, ".so")) {
        std::unique_ptr<Plugin> plugin = loadPluginLibrary(path);
        if (!plugin) {
            reportSkipped(path, "not a library of plug-in interface version " +
                                    std::to_string(TALVO_PLUGIN_ABI_VERSION) +
                                    " with a known kind");
        } else if (!registerPlugin(plugin.release())) {
            reportSkipped(path, "a plug-in of that name is already registered");
        }
    }
    for (const std::string &path : filesEndingIn(folder, ".ini")) {
        std::string title = fileTitle(path);
        if (findPlugin(title)) {
            reportSkipped(path, "a plug-in of that name is already registered");
        } else if (!link.loadIniService(path, title)) {
            reportSkipped(path, "it names no server program");
        }
    }
}
