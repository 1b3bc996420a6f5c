#include "core/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string &dataFolder() {
    static std::string folder;
    return folder;
}

std::string &configFolder() {
    static std::string folder;
    return folder;
}

// Lines are read as the original reader did: pieces of at most 127 bytes.
constexpr int kLineBuffer = 128;

bool isLineSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The byte length of the character starting text[0] in code page 936 as the user
// interface writes it (GB18030: one, two or four bytes). A lone or broken lead byte
// counts as one.
size_t characterLength(std::string_view text) {
    auto byte = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(0);
    if (lead < 0x81 || lead == 0xFF || text.size() < 2) return 1;
    uint8_t second = byte(1);
    if (second >= 0x30 && second <= 0x39) {
        bool four = text.size() >= 4 && byte(2) >= 0x81 && byte(2) <= 0xFE && byte(3) >= 0x30 &&
                    byte(3) <= 0x39;
        return four ? 4 : 1;
    }
    return (second >= 0x40 && second != 0x7F && second != 0xFF) ? 2 : 1;
}

// strtoul as a 32-bit build has it: a number past the range reads as the largest.
uint32_t accountNumber(const char *text) {
    unsigned long value = std::strtoul(text, nullptr, 10);
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

std::string accountsPath() {
    return configDir() + "Talvo.cfg";
}

enum class TextAccess { Read, Write };

// The text file at path, opened only when it is a regular file (or a link to one): a FIFO
// would block the open, and a device may never end. The open itself does not wait
// (a FIFO without a writer, or without a reader for writing, fails at once); a regular
// file ignores the flag afterwards. Null otherwise, with errno ENOENT only for a missing
// file.
FILE *openRegularFile(const std::string &path, TextAccess access) {
    const bool read = access == TextAccess::Read;
    const int flags =
        (read ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) return nullptr;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    FILE *file = ::fdopen(fd, read ? "r" : "w");
    if (file == nullptr) ::close(fd);
    return file;
}

}  // namespace

std::string_view textListEntry(std::string_view text) {
    size_t end = text.find_first_of(std::string_view("\r\n\0", 3));
    if (end != std::string_view::npos) text = text.substr(0, end);
    size_t length = 0;
    while (length < text.size()) {
        size_t next = length + characterLength(text.substr(length));
        if (next > kMaxTextListEntry) break;
        length = next;
    }
    return text.substr(0, length);
}

void setDataDir(const std::string &path) {
    dataFolder() = path;
}
void setConfigDir(const std::string &path) {
    configFolder() = path;
}
const std::string &dataDir() {
    return dataFolder();
}
const std::string &configDir() {
    return configFolder();
}

std::string dataPath(const std::string &name) {
    return dataDir().empty() ? std::string() : dataDir() + name;
}

bool saveToFile(const std::string &name, const DBSerialize &record) {
    std::string path = dataPath(name);
    return !path.empty() && saveToPath(path, record);
}

bool loadFromFile(const std::string &name, DBSerialize &record) {
    std::string path = dataPath(name);
    return !path.empty() && loadFromPath(path, record);
}

bool saveToPath(const std::string &path, const DBSerialize &record) {
    DBOutStream out;
    record.save(out);
    if (out.unstorable()) return false;
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    return std::fclose(file) == 0 && written;
}

bool loadFromPath(const std::string &path, DBSerialize &record) {
    FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    uint8_t buffer[DBOutStream::kCapacity];
    size_t size = std::fread(buffer, 1, sizeof(buffer), file);
    std::fclose(file);
    DBInStream in(buffer, size);
    record.load(in);
    return true;
}

void saveTextList(const std::vector<std::string> &list, const std::string &name) {
    std::string path = dataPath(name);
    if (path.empty()) return;
    FILE *file = openRegularFile(path, TextAccess::Write);
    if (file == nullptr) return;
    const size_t count = std::min(list.size(), kMaxTextListEntries);
    for (size_t i = 0; i < count; ++i) {
        std::string_view entry = textListEntry(list[i]);
        std::fwrite(entry.data(), 1, entry.size(), file);
        std::fputc('\n', file);
    }
    std::fclose(file);
}

void loadTextList(const std::string &name, std::vector<std::string> &list) {
    std::string path = dataPath(name);
    if (path.empty()) return;
    FILE *file = openRegularFile(path, TextAccess::Read);
    if (file == nullptr) return;
    char line[kLineBuffer];
    for (size_t read = 0;
         read < kMaxTextListEntries && std::fgets(line, sizeof(line), file) != nullptr; ++read) {
        size_t length = std::strlen(line);
        if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
        list.emplace_back(line, length);
    }
    std::fclose(file);
}

void saveQuickReplies(const std::vector<std::string> &list) {
    saveTextList(list, "quickreply.txt");
}
void loadQuickReplies(std::vector<std::string> &list) {
    loadTextList("quickreply.txt", list);
}
void saveAutoReplies(const std::vector<std::string> &list) {
    saveTextList(list, "autoreply.txt");
}
void loadAutoReplies(std::vector<std::string> &list) {
    loadTextList("autoreply.txt", list);
}

namespace {

enum class LineRead { Line, End, Cut };

// One line of the account list into line, cut to what line holds: the rest of a longer
// line is skipped, so that rewriting the list never splits one line into two. Each byte
// of text spends one of bytesLeft; a line still going when none is left is Cut, as what
// was read of it could name another account.
LineRead readAccountLine(FILE *file, char (&line)[kLineBuffer], size_t &bytesLeft) {
    int c = std::getc(file);
    if (c == EOF) return LineRead::End;
    size_t length = 0;
    for (; c != EOF && c != '\n'; c = std::getc(file)) {
        if (bytesLeft == 0) return LineRead::Cut;
        --bytesLeft;
        if (length + 1 < sizeof(line)) line[length++] = static_cast<char>(c);
    }
    line[length] = '\0';
    return LineRead::Line;
}

// The trimmed lines of the account list, up to its bounds. A missing list has none;
// false when it exists but cannot be read whole up to them.
bool readAccountLines(std::vector<std::string> &lines) {
    FILE *file = openRegularFile(accountsPath(), TextAccess::Read);
    if (file == nullptr) return errno == ENOENT;
    char line[kLineBuffer];
    size_t bytesLeft = kMaxRecentAccountsBytes;
    while (lines.size() < kMaxRecentAccounts &&
           readAccountLine(file, line, bytesLeft) == LineRead::Line) {
        lines.emplace_back(trim(line));
    }
    bool read = !std::ferror(file);
    std::fclose(file);
    return read;
}

}  // namespace

void addAccount(const QID &qid) {
    std::vector<std::string> read;
    // Rewriting from part of the list would lose the other accounts for good.
    if (!readAccountLines(read)) return;
    std::list<std::string> lines;
    bool found = false;
    for (std::string &line : read) {
        if (accountNumber(line.c_str()) == qid.uin) {
            lines.push_front(std::move(line));
            found = true;
        } else {
            lines.push_back(std::move(line));
        }
    }
    if (!found) lines.push_front(std::to_string(qid.uin));
    if (lines.size() > kMaxRecentAccounts) lines.resize(kMaxRecentAccounts);

    FILE *file = openRegularFile(accountsPath(), TextAccess::Write);
    if (file == nullptr) return;
    for (const std::string &line : lines) std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
}

void loadAccounts(std::vector<QID> &accounts) {
    std::vector<std::string> lines;
    readAccountLines(lines);
    for (const std::string &line : lines) accounts.emplace_back(accountNumber(line.c_str()));
}

char *trim(char *line) {
    while (isLineSpace(*line)) ++line;
    size_t length = std::strlen(line);
    while (length > 0 && isLineSpace(line[length - 1])) line[--length] = '\0';
    return line;
}
