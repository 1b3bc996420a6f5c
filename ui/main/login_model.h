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

// The dialog's two boxes as the account's options keep them.
struct LoginBoxes {
    bool invisible = false;
    bool remember = false;

    // flags with the two bits set from the boxes.
    uint32_t applyTo(uint32_t flags) const {
        flags &= ~(OPT_LOGIN_INVISIBLE | OPT_SAVE_PASSWORD);
        if (invisible) flags |= OPT_LOGIN_INVISIBLE;
        if (remember) flags |= OPT_SAVE_PASSWORD;
        return flags;
    }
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
    // and its stored options are read from its account folder, which stays no more than
    // read: the signed-in user keeps the data folder until the sign-in unloads it. The
    // fields to show when they loaded; nothing when they did not or text names no
    // account.
    std::optional<LoginFields> choose(const std::string &text);

    // OK with the text and the two boxes. False when the text names no account.
    // Otherwise the key is set, the account goes first in the recent list, and the boxes
    // are kept for the sign-in to store (when the account's options loaded and a box
    // differs from its bit): only the sign-in, holding the account's folder, may write
    // into it, once the account's password matched.
    bool accept(const std::string &text, bool invisible, bool remember);

    // The key of the account chosen last, or accepted.
    const QID &qid() const { return qid_; }
    // The boxes the accepted account's options are to take; nothing when they keep
    // their bits.
    const std::optional<LoginBoxes> &changedBoxes() const { return changedBoxes_; }

private:
    // Reads the options (and own record) of the account of uin from its folder; true when
    // they loaded.
    bool loadAccount(uint32_t uin);
    void setKey(uint32_t uin);

    UserDir userDir_;
    std::string defaultDomain_;
    std::vector<std::string> accounts_;
    QID qid_;
    // The options of loadedUin_ and its password when it is remembered, valid while
    // optionsLoaded_.
    ZynOption options_;
    std::string rememberedPassword_;
    uint32_t loadedUin_ = 0;
    bool optionsLoaded_ = false;
    std::optional<LoginBoxes> changedBoxes_;
};
