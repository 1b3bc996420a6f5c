#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Settings of the plug-ins: files of "[section]" headers followed by "key = value" lines.
// One section at a time is held in memory; writing it back keeps every other line.

class ProfileReader {
public:
    // The value read with atoi, or def when the key is absent.
    virtual int readInt(const char *key, int def) = 0;
    // The value, or def itself when absent; valid until another section is opened.
    virtual const char *readString(const char *key, const char *def) = 0;
    // The value decrypted under the cipher's current key; empty when absent.
    virtual void readEncrypted(const char *key, std::string &out) = 0;

protected:
    ~ProfileReader() = default;
};

class ProfileWriter {
public:
    virtual void writeInt(const char *key, int value) = 0;
    virtual void writeString(const char *key, const char *value) = 0;
    // False, storing nothing, for a value longer than kMaxEncryptedText.
    virtual bool writeEncrypted(const char *key, const char *value) = 0;

protected:
    ~ProfileWriter() = default;
};

// The longest text an encrypted value may hold, and the most bytes decoded from one.
constexpr size_t kMaxEncryptedText = 120;
constexpr size_t kMaxEncryptedDecode = 256;

// The file split as fgets would with a 1024-byte buffer: each piece ends after a line
// feed or after 1023 bytes. Joining the pieces gives the input back unchanged.
std::vector<std::string_view> splitProfileLines(const char *data, size_t size);

// The name of a section header, trimmed; false when the line is not a header.
bool parseSectionHeader(std::string_view line, std::string &name);

// Key and value of an entry line, trimmed; false for a line without "=".
bool parseProfileEntry(std::string_view line, std::string &key, std::string &value);

// Encrypted values: zero padding to whole blocks, each block encrypted in place, lowercase hex.
std::string encryptProfileValue(std::string_view plain);
std::string decryptProfileValue(std::string_view hex);

class ZynProfile : public ProfileReader, public ProfileWriter {
public:
    ZynProfile() = default;
    virtual ~ZynProfile() = default;

    // Selects a section and loads its entries; a missing file or section loads none.
    void open(const std::string &sectionName);
    // Same, from the bytes of a file already read.
    void openFromBytes(const std::string &sectionName, const char *data, size_t size);
    // Rewrites the file with the section in place (or appended) and clears the entries.
    // False, with the file and the entries untouched, when the file cannot be read (other
    // than missing) or written.
    bool flush();

    int readInt(const char *key, int def) override;
    const char *readString(const char *key, const char *def) override;
    void readEncrypted(const char *key, std::string &out) override;

    void writeInt(const char *key, int value) override;
    void writeString(const char *key, const char *value) override;
    bool writeEncrypted(const char *key, const char *value) override;

    std::string fileName;
    std::string section;
    std::map<std::string, std::string> entries;
};
