// Arbitrary bytes as the recent-account list (Talvo.cfg) and as the two reply lists. Each is
// read, written back by the program's own writer and read again: the accounts come back in
// the order the writer promises, and each reply comes back as the entry the writer keeps.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/qid.h"
#include "core/user_files.h"
#include "tests/support/temp_folder.h"

namespace {

void writeFile(const std::string &path, const uint8_t *data, size_t size) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) abort();
    if (std::fclose(file) != 0) abort();
}

// Adding the first listed account moves every line of its number to the top and keeps the
// others in order; adding to an empty list makes it the only line.
void checkAccounts(const uint8_t *data, size_t size) {
    writeFile(configDir() + "Talvo.cfg", data, size);
    std::vector<QID> first;
    loadAccounts(first);
    QID added = first.empty() ? QID(10001) : first.front();
    addAccount(added);
    std::vector<QID> second;
    loadAccounts(second);

    std::vector<QID> expected;
    for (const QID &qid : first)
        if (qid.uin == added.uin) expected.push_back(qid);
    if (expected.empty()) expected.push_back(added);
    for (const QID &qid : first)
        if (qid.uin != added.uin) expected.push_back(qid);
    if (!(second == expected)) abort();
}

void checkReplies(const uint8_t *data, size_t size, void (*load)(std::vector<std::string> &),
                  void (*save)(const std::vector<std::string> &), const char *name) {
    writeFile(dataDir() + name, data, size);
    std::vector<std::string> first;
    load(first);
    save(first);
    std::vector<std::string> second;
    load(second);
    if (second.size() != first.size()) abort();
    for (size_t i = 0; i < first.size(); ++i)
        if (second[i] != textListEntry(first[i])) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static TempFolder folder;
    static bool ready = [] {
        if (folder.path().empty()) abort();
        setDataDir(folder.path() + "/");
        setConfigDir(folder.path() + "/");
        return true;
    }();
    (void)ready;
    checkAccounts(data, size);
    checkReplies(data, size, loadQuickReplies, saveQuickReplies, "quickreply.txt");
    checkReplies(data, size, loadAutoReplies, saveAutoReplies, "autoreply.txt");
    return 0;
}
