/*
 * Seals small secrets with a per-user libsodium secretbox key, storing each as a marker followed
 * by base64 of nonce, MAC and ciphertext. loadKey reads the key file once into key_, rejecting a
 * file or folder that others could read or change, and creates the file only when protect asks.
 * unprotect returns unmarked text unchanged. dataProtection hands out one built-in
 * SodiumDataProtection unless setDataProtection installed another.
 */
#include "platform/data_protection.h"

#include <fcntl.h>
#include <pwd.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr const char *kKeyFileName = "secret.key";
constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;
static_assert(SodiumDataProtection::kSealOverhead ==
              crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);

// When set, dataProtection returns it instead of the built-in instance; it is not owned here.
DataProtection *installed = nullptr;

bool readWhole(int fd, unsigned char *buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    unsigned char extra;
    // A file of exactly the key size passes; one a byte longer fails, since this extra read then
    // returns 1.
    return read(fd, &extra, 1) == 0;  // a longer file is not our key
}

bool writeWhole(int fd, const unsigned char *buffer, size_t size) {
    size_t done = 0;
    while (done < size) {
        ssize_t n = write(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Another user who owns the key or its folder, or may read or write the key, or may
// swap the file in the folder, could read every secret or have ours sealed under theirs.
bool privateToUs(const struct stat &info, mode_t forbidden) {
    return info.st_uid == geteuid() && (info.st_mode & forbidden) == 0;
}

bool privateFolder(const std::string &folder) {
    struct stat info;
    // Group or others' write permission on the folder would let them replace the key file by
    // renaming.
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           privateToUs(info, S_IWGRP | S_IWOTH);
}

bool privateKeyFile(int fd) {
    struct stat info;
    // The key file must be a regular file with no group or other permission bits at all.
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && privateToUs(info, S_IRWXG | S_IRWXO);
}

// $HOME when it names a folder, else the password database's entry of this user.
std::string homeFolder() {
    const char *home = std::getenv("HOME");
    if (home && home[0] == '/') return home;
    struct passwd entry;
    struct passwd *found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir || found->pw_dir[0] != '/')
        return {};
    return found->pw_dir;
}

bool makeFolders(const std::string &folder) {
    // Creates each prefix in turn, skipping the leading slash: for /a/b it tries /a, then /a/b;
    // folders that already exist are accepted.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

}  // namespace

DataProtection &dataProtection() {
    if (installed) return *installed;
    static SodiumDataProtection standard(SodiumDataProtection::defaultKeyFolder());
    return standard;
}

void setDataProtection(DataProtection *protection) {
    installed = protection;
}

SodiumDataProtection::SodiumDataProtection(std::string keyFolder)
    : keyFolder_(std::move(keyFolder)) {}

std::string SodiumDataProtection::defaultKeyFolder() {
    const char *config = std::getenv("XDG_CONFIG_HOME");
    // Only an absolute XDG_CONFIG_HOME counts; with no usable home either, the folder is empty and
    // loadKey always fails.
    if (config && config[0] == '/') return std::string(config) + "/talvo";
    std::string home = homeFolder();
    return home.empty() ? std::string() : home + "/.config/talvo";
}

bool SodiumDataProtection::loadKey(bool create) {
    // After a success the key is cached in key_, so the file is read once per instance.
    if (!key_.empty()) return true;
    if (keyFolder_.empty() || sodium_init() < 0) return false;
    std::string path = keyFolder_ + "/" + kKeyFileName;
    unsigned char key[crypto_secretbox_KEYBYTES];
    // O_NONBLOCK keeps the open from blocking on a FIFO at the path; privateKeyFile then rejects
    // it as not a regular file.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        // A damaged or exposed key file is left alone: replacing it would lose every
        // secret, and using it would seal them under a key others hold.
        bool ok = privateFolder(keyFolder_) && privateKeyFile(fd) && readWhole(fd, key, sizeof key);
        close(fd);
        if (!ok) return false;
    } else {
        // Only a missing file is created, and only when create is true; unprotect passes false, so
        // a missing key never gets replaced by a new one.
        if (errno != ENOENT || !create || !makeFolders(keyFolder_) || !privateFolder(keyFolder_))
            return false;
        randombytes_buf(key, sizeof key);
        fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // O_EXCL fails if another process created the file after the first open; the key is then
        // read from that file instead.
        if (fd < 0) return errno == EEXIST && loadKey(false);  // made meanwhile elsewhere
        bool ok = writeWhole(fd, key, sizeof key) && fsync(fd) == 0;
        close(fd);
        // A partly written key file is removed so a later attempt can create it again.
        if (!ok) {
            unlink(path.c_str());
            return false;
        }
    }
    key_.assign(reinterpret_cast<const char *>(key), sizeof key);
    sodium_memzero(key, sizeof key);
    return true;
}

std::string SodiumDataProtection::protect(std::string_view secret) {
    // An empty secret, or a key that cannot be loaded or made, gives an empty string.
    if (secret.empty() || !loadKey(true)) return {};
    // A 10-byte secret gives 24 nonce bytes, then 16 MAC bytes and 10 ciphertext bytes: 50 in all.
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                      secret.size());
    unsigned char *nonce = sealed.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(secret.data()), secret.size(),
                          nonce, reinterpret_cast<const unsigned char *>(key_.data()));
    std::string text(sodium_base64_encoded_len(sealed.size(), kBase64Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), kBase64Variant);
    text.resize(text.size() - 1);  // the encoder's terminating zero
    return std::string(kMarker) + text;
}

std::string SodiumDataProtection::unprotect(std::string_view stored) {
    if (!stored.starts_with(kMarker)) return std::string(stored);
    stored.remove_prefix(kMarker.size());
    // Decoding never creates a key: with none on disk the result is empty.
    if (stored.empty() || !loadKey(false)) return {};
    std::vector<unsigned char> sealed(stored.size());
    size_t sealedSize = 0;
    if (sodium_base642bin(sealed.data(), sealed.size(), stored.data(), stored.size(), nullptr,
                          &sealedSize, nullptr, kBase64Variant) != 0 ||
        sealedSize < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return {};
    const unsigned char *nonce = sealed.data();
    size_t boxSize = sealedSize - crypto_secretbox_NONCEBYTES;
    std::string secret(boxSize - crypto_secretbox_MACBYTES, '\0');
    // A failed authentication, as with another key or altered text, gives an empty string.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(secret.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, boxSize, nonce,
                                   reinterpret_cast<const unsigned char *>(key_.data())) != 0)
        return {};
    return secret;
}
