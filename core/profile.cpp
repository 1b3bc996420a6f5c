/*
 * Reads and rewrites plug-in settings files. ZynProfile loads one section's entries into a sorted
 * map, reads and writes touch only that map, and flush rebuilds the file from the bytes before the
 * section header, the map, and the bytes from the next header on. The file is replaced through a
 * temporary file and a rename. Encrypted values are 8-byte blocks passed to desEncrypt, written as
 * lowercase hex.
 */
#include "core/profile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/des.h"

namespace {

constexpr size_t kMaxLinePiece = 1023;
constexpr std::string_view kBlanks = " \t\n\v\f\r";

// An empty or all-blank text gives an empty view.
std::string_view trim(std::string_view text) {
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Only A-Z are folded; every other byte must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
        if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
        if (x != y) return false;
    }
    return true;
}

// missing (when given) tells a file that is not there from one that could not be read.
bool readWholeFile(const std::string &path, std::string &out, bool *missing = nullptr) {
    FILE *file = fopen(path.c_str(), "rb");
    // errno is read right after fopen, before another call can change it.
    if (missing) *missing = !file && errno == ENOENT;
    if (!file) return false;
    out.clear();
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, got);
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

bool writeAll(int fd, const std::string &data) {
    size_t done = 0;
    while (done < data.size()) {
        // A short write resumes at done; an interrupted one is retried.
        ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Writes a temporary file beside the target and renames it over the target, so that a
// failure at any point leaves the old file whole.
bool replaceFile(const std::string &path, const std::string &data) {
    std::string tempPath = path + ".XXXXXX";
    // mkstemp replaces the X's in tempPath in place and creates the file with mode 0600, so the
    // old file's mode is copied; a new target keeps 0600.
    int fd = mkstemp(tempPath.data());
    if (fd < 0) return false;
    struct stat old;
    bool ok = true;
    if (stat(path.c_str(), &old) == 0) ok = fchmod(fd, old.st_mode & 07777) == 0;
    // fsync before rename, so the name never points at a file whose data is not yet written.
    ok = ok && writeAll(fd, data) && fsync(fd) == 0;
    // close runs even after a failure, so the descriptor is never left open; its own failure also
    // counts.
    ok = close(fd) == 0 && ok;
    ok = ok && rename(tempPath.c_str(), path.c_str()) == 0;
    if (!ok) unlink(tempPath.c_str());
    return ok;
}

// Index of the header of the named section, or lines.size() when there is none.
size_t findSection(const std::vector<std::string_view> &lines, std::string_view name,
                   std::string *fileSpelling) {
    std::string headerName;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The first matching header wins, compared without letter case; fileSpelling receives the
        // header as written, so open stores it in section and flush writes it back unchanged.
        if (parseSectionHeader(lines[i], headerName) && equalsIgnoringCase(headerName, name)) {
            if (fileSpelling) *fileSpelling = headerName;
            return i;
        }
    }
    return lines.size();
}

// The first line after the header that starts another section (or lines.size()).
size_t sectionEnd(const std::vector<std::string_view> &lines, size_t header) {
    size_t i = header + 1;
    while (i < lines.size() && lines[i][0] != '[') ++i;
    return i;
}

int hexDigit(char c) {
    // Only 0-9 and a-f are digits; anything else decodes to a wrong value, unchecked.
    return (c >= 'a' ? c - 'a' + 10 : c - '0') & 0xF;
}

}  // namespace

std::vector<std::string_view> splitProfileLines(const char *data, size_t size) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < size) {
        // A 2500-byte line without a feed gives pieces of 1023, 1023 and 454 bytes.
        size_t limit = std::min(size, start + kMaxLinePiece);
        const void *feed = memchr(data + start, '\n', limit - start);
        // The line feed stays in its piece, so the pieces join back to the input.
        size_t end = feed ? static_cast<const char *>(feed) - data + 1 : limit;
        lines.emplace_back(data + start, end - start);
        start = end;
    }
    return lines;
}

bool parseSectionHeader(std::string_view line, std::string &name) {
    if (line.empty() || line[0] != '[') return false;
    // The name lies between '[' and the first ']'; text after ']' is ignored, and "[]" gives an
    // empty name.
    size_t close = line.find(']', 1);
    if (close == std::string_view::npos) return false;
    name = trim(line.substr(1, close - 1));
    return true;
}

bool parseProfileEntry(std::string_view line, std::string &key, std::string &value) {
    // Only the first '=' splits, so "a = b=c" gives key "a" and value "b=c"; the trims also remove
    // the line feed.
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return false;
    key = trim(line.substr(0, equals));
    value = trim(line.substr(equals + 1));
    return true;
}

std::string encryptProfileValue(std::string_view plain) {
    std::string padded(plain);
    // Rounds up to whole 8-byte blocks: 5 bytes become 8, 8 stay 8, and an empty text gives empty
    // hex.
    padded.resize((padded.size() + 7) / 8 * 8, '\0');
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(padded.size() * 2);
    for (size_t i = 0; i < padded.size(); i += 8) {
        unsigned char block[8];
        memcpy(block, padded.data() + i, 8);
        desEncrypt(block);
        for (unsigned char byte : block) {
            hex += digits[byte >> 4];
            hex += digits[byte & 0xF];
        }
    }
    return hex;
}

std::string decryptProfileValue(std::string_view hex) {
    // Each byte takes two hex digits, so at most 512 digits are decoded.
    hex = hex.substr(0, std::min(hex.size(), kMaxEncryptedDecode * 2));
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int high = hexDigit(hex[i]);
        // An odd last digit gets a zero low half.
        int low = i + 1 < hex.size() ? hexDigit(hex[i + 1]) : 0;
        bytes += static_cast<char>(high << 4 | low);
    }
    // A partial last block is dropped: 20 digits give 10 bytes, of which 8 are decrypted.
    bytes.resize(bytes.size() / 8 * 8);
    for (size_t i = 0; i < bytes.size(); i += 8) {
        desDecrypt(reinterpret_cast<unsigned char *>(bytes.data() + i));
    }
    // Cutting at the first zero removes the padding, and also any text after a zero inside the
    // value.
    size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    return bytes;
}

void ZynProfile::open(const std::string &sectionName) {
    std::string data;
    if (!readWholeFile(fileName, data)) {
        section = sectionName;
        entries.clear();
        return;
    }
    openFromBytes(sectionName, data.data(), data.size());
}

void ZynProfile::openFromBytes(const std::string &sectionName, const char *data, size_t size) {
    section = sectionName;
    entries.clear();
    std::vector<std::string_view> lines = splitProfileLines(data, size);
    size_t header = findSection(lines, sectionName, &section);
    if (header == lines.size()) return;
    size_t end = sectionEnd(lines, header);
    std::string key, value;
    for (size_t i = header + 1; i < end; ++i) {
        // Lines without '=' are skipped; a repeated key keeps its last value.
        if (parseProfileEntry(lines[i], key, value)) entries[key] = value;
    }
}

bool ZynProfile::flush() {
    // No user, no file of a user to write.
    if (fileName.empty()) return false;
    std::string old;
    std::string_view leading, trailing;
    bool missing = false;
    // A missing file leaves leading and trailing empty, so the new file holds only this section.
    if (readWholeFile(fileName, old, &missing)) {
        std::vector<std::string_view> lines = splitProfileLines(old.data(), old.size());
        size_t header = findSection(lines, section, nullptr);
        if (header == lines.size()) {
            // With no such section it is appended after the whole old file.
            leading = old;
        } else {
            size_t end = sectionEnd(lines, header);
            leading = std::string_view(old.data(), lines[header].data() - old.data());
            if (end < lines.size())
                trailing = std::string_view(old).substr(lines[end].data() - old.data());
        }
    } else if (!missing) {
        // Replacing a file whose other sections could not be read would lose them.
        return false;
    }

    std::string out(leading);
    // A last line without its line feed would swallow the header written behind it.
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += "[" + section + "]\n";
    // Keys come out in the map's sorted order, not in the file's order.
    for (const auto &[key, value] : entries) out += key + " = " + value + "\n";
    out += "\n";
    out += trailing;

    if (!replaceFile(fileName, out)) return false;
    // After a successful write, reads return their defaults until a section is opened again.
    entries.clear();
    return true;
}

int ZynProfile::readInt(const char *key, int def) {
    auto it = entries.find(key);
    if (it == entries.end()) return def;
    // Text that is not a number gives 0; the clamps matter where long is wider than int, so
    // "99999999999" gives INT_MAX there.
    long value = strtol(it->second.c_str(), nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

const char *ZynProfile::readString(const char *key, const char *def) {
    auto it = entries.find(key);
    // The pointer is into the map; writing that key again, open or a successful flush invalidates
    // it.
    return it == entries.end() ? def : it->second.c_str();
}

void ZynProfile::readEncrypted(const char *key, std::string &out) {
    out.clear();
    auto it = entries.find(key);
    if (it != entries.end()) out = decryptProfileValue(it->second);
}

void ZynProfile::writeInt(const char *key, int value) {
    char text[16];
    // Sixteen bytes hold the longest int, "-2147483648", and its zero.
    snprintf(text, sizeof text, "%d", value);
    writeString(key, text);
}

void ZynProfile::writeString(const char *key, const char *value) {
    entries[key] = value;
}

bool ZynProfile::writeEncrypted(const char *key, const char *value) {
    size_t length = strlen(value);
    if (length > kMaxEncryptedText) return false;
    // A 120-byte text becomes 15 blocks, or 240 hex digits, within the decode limit.
    writeString(key, encryptProfileValue(std::string_view(value, length)).c_str());
    return true;
}
