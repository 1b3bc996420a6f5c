// Arbitrary bytes as a history file chosen for import. Whatever they hold, the import
// ends (the checking reader may crash or hang on them, never this process), leaves the
// chosen file as it was (no journal rolled into it, no salvage renaming it, nothing
// written beside it), and the history it copied into stays readable.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/history_reader.h"
#include "core/storage.h"
#include "core/user_files.h"
#include "tests/support/fake_data_protection.h"

namespace fs = std::filesystem;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// One folder in the working directory, made afresh by each run: libFuzzer ends a timed
// run without running exit handlers, so a temporary folder would stay behind.
const fs::path &folder() {
    static const fs::path made = [] {
        const fs::path path = fs::current_path() / "import_msgs.work";
        std::error_code ignored;
        fs::remove_all(path, ignored);
        fs::create_directories(path / "config");
        setDataDir(path.string() + "/");
        setConfigDir((path / "config").string() + "/");
        return path;
    }();
    return made;
}

std::string contents(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static FakeDataProtection protection;  // no key file from a fuzz run
    static const bool readerSet = [] {
        setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
        // Within libFuzzer's own time limit, so that a hanging reader is ours to end.
        setHistoryReaderTimeLimit(5000);
        return true;
    }();
    (void)readerSet;
    const fs::path &dir = folder();
    // Each input imports into a history of its own.
    for (const auto &entry : fs::directory_iterator(dir))
        if (entry.path().filename() != "config") fs::remove_all(entry.path());
    const fs::path chosen = dir / "chosen.db";
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    std::ofstream(chosen, std::ios::binary) << bytes;

    const bool imported = importMsgs(chosen.string());

    check(contents(chosen) == bytes);
    for (const auto &entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        check(name == "config" || name == "chosen.db" || name == "msg.db");
    }
    std::vector<std::string> keys;
    if (imported) check(loadMsgKeys(keys));
    return 0;
}
