#pragma once

#include <cstdint>
#include <string>

#include "core/records.h"

// What the own profile sheet decides: whether a password change may go, what is
// uploaded, and what the own record becomes on the acknowledgement.

// The Security page's password fields.
struct PasswordChange {
    bool change = false;
    std::string oldPassword;
    std::string newPassword;
    std::string confirm;
};

// String ids of what is wrong with a change.
enum : int {
    kWrongPasswordText = 117,
    kPasswordMismatchText = 108,
    kEmptyPasswordText = 630,
};

// 0 when the change may be sent (or no change is asked), else the string id of the
// fault: a wrong old password (byte comparison, which is multibyte-aware), an empty
// new password (the account could not be signed in with it), a confirmation that
// differs.
int checkPasswordChange(const PasswordChange &change, const std::string &currentPassword);

// CModifyDetailDlg::getData: record takes the profile (every field but the key, texts
// cut to their limits), the auth mode, and the new password only with a change.
void fillOwnRecord(ZynUser &record, const ContactInfo &profile, uint8_t auth,
                   const PasswordChange &change);

// A password change re-keys the cipher that plug-ins' encrypted settings in
// plugins.cfg were written with, and the file does not mark which values are
// encrypted: true when the file's bytes hold any value that may be one.
bool pluginSettingsMayBeEncrypted(const std::string &fileBytes);
