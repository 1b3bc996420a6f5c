#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/qid.h"
#include "core/records.h"

// What the login dialog shows for an account whose stored options were found.
struct LoginFields {
    bool invisible = false;
    bool remember = false;
    // Code page 936 bytes; the stored password when it is remembered, else empty.
    std::string password;
};

// The decisions of the login dialog: the recent accounts, the account folder and stored
// options that a choice finds, and what OK stores. A text names an account by its
// leading decimal digits; a text without them (or naming number 0) names none.
class LoginModel {
public:
    // The account folder of a key, made when missing, ending with '/'.
    using UserDir = std::function<std::string(const QID &)>;

    // The longest the dialog waits for the default domain's address.
    static constexpr std::chrono::milliseconds kLookUpTimeout{1000};

    // defaultDomain names the host whose address becomes the key's domain. Reads the
    // recent accounts at once.
    LoginModel(UserDir userDir, std::string defaultDomain);

    // The recorded accounts, most recent first, in decimal.
    const std::vector<std::string> &accounts() const { return accounts_; }

    // The user chose text in the list (or the dialog opened on it): the key follows it,
    // its account folder becomes the data folder, and its stored options are loaded.
    // The fields to show when they loaded; nothing when they did not or text names no
    // account.
    std::optional<LoginFields> choose(const std::string &text);

    // OK with the text and the two boxes. False, storing nothing, when the text names no
    // account. Otherwise the boxes are stored in the options of the account that signs
    // in (when its options loaded and a box differs from its bit), the key is set and the
    // account goes first in the recent list.
    bool accept(const std::string &text, bool invisible, bool remember);

    // The key of the account chosen last, or accepted.
    const QID &qid() const { return qid_; }

private:
    // Makes the account of uin the data folder and loads its options; true when they
    // loaded.
    bool loadAccount(uint32_t uin);
    void setKey(uint32_t uin);

    UserDir userDir_;
    std::string defaultDomain_;
    std::vector<std::string> accounts_;
    QID qid_;
    // The options of loadedUin_, valid while optionsLoaded_.
    ZynOption options_;
    uint32_t loadedUin_ = 0;
    bool optionsLoaded_ = false;
};
