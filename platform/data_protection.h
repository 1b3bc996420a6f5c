#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Keeps secrets (stored passwords) unreadable in the user's records. A protected text
// starts with a marker, so texts stored in the clear before still load as they are.
class DataProtection {
public:
    virtual ~DataProtection() = default;
    // The stored form of secret; the empty secret stays empty. Never the secret itself:
    // when it cannot be protected the result is empty.
    virtual std::string protect(std::string_view secret) = 0;
    // The secret back from its stored form. A text without the marker is an older clear
    // one and comes back unchanged; a marked one that does not open (another user's
    // key, damage) comes back empty.
    virtual std::string unprotect(std::string_view stored) = 0;
};

// The protection in use: a SodiumDataProtection in the default key folder unless a
// test installed another.
DataProtection &dataProtection();
// Installs a protection (tests); nullptr restores the default. Not owned.
void setDataProtection(DataProtection *protection);

// A secret box (XSalsa20-Poly1305) under a random key of this Unix user, kept in a file
// of mode 0600 that is made on first use. It protects a copied user folder, as the
// per-user protection of other systems does; it does not hide secrets from the same
// Unix user.
class SodiumDataProtection : public DataProtection {
public:
    static constexpr std::string_view kMarker =
        "\x01"
        "dp1:";
    // The nonce and the tag that sealing adds to a secret.
    static constexpr size_t kSealOverhead = 24 + 16;

    // How many bytes the stored form of a secret of secretBytes takes, so that records
    // can keep room for it: the marker, then the sealed bytes in padded base64.
    static constexpr size_t storedSize(size_t secretBytes) {
        return kMarker.size() + 4 * ((kSealOverhead + secretBytes + 2) / 3);
    }

    // The key file lives in keyFolder (made with mode 0700 when missing). A key file or
    // folder that another user owns, a key file that others may read or write, or a
    // folder they may write is not used: nothing is protected or opened then.
    explicit SodiumDataProtection(std::string keyFolder);
    std::string protect(std::string_view secret) override;
    std::string unprotect(std::string_view stored) override;

    // $XDG_CONFIG_HOME/talvo, else HOME/.config/talvo, HOME being $HOME or, when that is
    // not set to a folder, this user's home in the password database; empty when neither
    // is known.
    static std::string defaultKeyFolder();

private:
    bool loadKey(bool create);

    std::string keyFolder_;
    std::string key_;  // empty until loaded
};
