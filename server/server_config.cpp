/*
 * Turns a group-type catalogue file into GroupType records and decides whether a request names
 * this server. loadGroupTypes reads the file and passes the bytes to parseGroupTypes.
 * parseGroupTypes converts them with gbkFromFileText, splits them into lines and hands each line
 * that is not blank or a comment to parseLine. It then checks that the whole catalogue fits the
 * wire budget. The caller's vector is written only when every line parses and the size check
 * passes, so a failed load leaves the caller's catalogue as it was.
 */
#include "server/server_config.h"

#include <strings.h>

#include <cstring>

#include "server/data_file.h"
#include "server/file_text.h"

namespace {

// The size limit handed to readFileWhole for the catalogue file.
constexpr size_t kMaxCatalogueBytes = 64 * 1024;
constexpr size_t kMaxNameBytes = 255;
// The byte budget that the count and the texts of all types must stay within; it is checked only
// after every line has parsed.
constexpr size_t kMaxCatalogueOnWire = 4096 - 20;

// The line is split at its first tab into the plug-in name and the rest, and the rest is split at
// its own first tab. "chess\tChess\t4" gives "chess", "Chess" and 4. "\tChat" gives the empty
// plug-in name and 8. In "a\tb\t4\tx" the count text is "4\tx", so the line fails.
bool parseLine(const std::string &line, GroupType &type, std::string &reason) {
    size_t tab = line.find('\t');
    if (tab == std::string::npos) {
        reason = "needs a plug-in name, a tab and a display name";
        return false;
    }
    type.pluginName = line.substr(0, tab);
    std::string rest = line.substr(tab + 1);
    size_t second = rest.find('\t');
    // With no second tab, substr(0, npos) takes the whole rest as the display name.
    type.displayName = rest.substr(0, second);
    type.maxMembers = ServerConfig::kMaxGroupMembers;
    if (second != std::string::npos) {
        std::string number = rest.substr(second + 1);
        // Only one digit from 1 to 8 is accepted, so "08", "10" and "0" all fail.
        if (number.size() != 1 || number[0] < '1' || number[0] > '8') {
            reason = "the most members must be 1 to 8, not \"" + number + "\"";
            return false;
        }
        type.maxMembers = static_cast<uint16_t>(number[0] - '0');
    }
    // This runs after the count is read, so "x\t\t3" fails here and not on the count.
    if (type.displayName.empty()) {
        reason = "the display name is empty";
        return false;
    }
    if (type.pluginName.size() > kMaxNameBytes || type.displayName.size() > kMaxNameBytes) {
        reason = "a name is longer than 255 bytes";
        return false;
    }
    return true;
}

}  // namespace

// The empty name always counts as this server. Otherwise the sizes must match and the bytes
// compare without regard to ASCII case. While domain is empty, only the empty name matches.
bool ServerConfig::isOwnDomain(const std::string &name) const {
    return name.empty() ||
           (name.size() == domain.size() && strcasecmp(name.c_str(), domain.c_str()) == 0);
}

std::vector<GroupType> defaultGroupTypes() {
    return {{"", "Chat room", 8}};
}

bool parseGroupTypes(const char *file, size_t length, std::vector<GroupType> &types,
                     std::string &error) {
    const std::string text = gbkFromFileText(file, length);
    const char *data = text.data();
    length = text.size();
    std::vector<GroupType> parsed;
    size_t start = 0;
    // number counts every physical line, including skipped ones, so the line in an error matches
    // the file.
    for (int number = 1; start < length; ++number) {
        const char *newline =
            static_cast<const char *>(std::memchr(data + start, '\n', length - start));
        size_t end = newline ? static_cast<size_t>(newline - data) : length;
        std::string line(data + start, end - start);
        // When there is no newline, end is length and start passes length, which ends the loop.
        start = end + 1;
        // Lines ending in CRLF lose their CR, so a trailing CR never ends up in a display name or
        // a count.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // The line is built from a length and not from a C string, so a zero byte can sit inside
        // it and must be refused here.
        if (line.find('\0') != std::string::npos) {
            error = "line " + std::to_string(number) + ": holds a zero byte";
            return false;
        }
        GroupType type;
        std::string reason;
        if (!parseLine(line, type, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            return false;
        }
        parsed.push_back(std::move(type));
    }
    // The catalogue travels in one packet: a count and two texts per type.
    size_t bytes = 2;
    // Each type adds its two texts plus 6 bytes. The built-in {"", "Chat room"} alone costs 2 + 0
    // + 9 + 6 = 17 bytes.
    for (const GroupType &type : parsed)
        bytes += type.pluginName.size() + type.displayName.size() + 6;
    if (bytes > kMaxCatalogueOnWire) {
        error =
            "the group types take " + std::to_string(bytes) + " bytes, more than one packet holds";
        return false;
    }
    // A file with only blank or # lines gives an empty catalogue and true.
    types = std::move(parsed);
    return true;
}

bool loadGroupTypes(const std::string &path, std::vector<GroupType> &types, std::string &error) {
    std::string bytes;
    if (!readFileWhole(path, kMaxCatalogueBytes, bytes)) {
        error = "cannot read the group types in " + path;
        return false;
    }
    if (!parseGroupTypes(bytes.data(), bytes.size(), types, error)) {
        // The path goes first, so the message reads "path, line N: reason".
        error = path + ", " + error;
        return false;
    }
    return true;
}
