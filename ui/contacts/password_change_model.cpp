/*
 * Checks a requested password change, builds the own record that the profile sheet uploads, and
 * scans the plug-in settings file's bytes for any entry with a non-empty value.
 */
#include "ui/contacts/password_change_model.h"

#include "core/profile.h"
#include "ui/widgets/profile_fields_model.h"

int checkPasswordChange(const PasswordChange &change, const std::string &currentPassword) {
    // The checks run in order and the first fault wins, so a wrong old password is reported even
    // when the new one is also empty.
    if (!change.change) return 0;
    if (change.oldPassword != currentPassword) return kWrongPasswordText;
    if (change.newPassword.empty()) return kEmptyPasswordText;
    if (change.newPassword != change.confirm) return kPasswordMismatchText;
    return 0;
}

void fillOwnRecord(ZynUser &record, const ContactInfo &profile, uint8_t auth,
                   const PasswordChange &change) {
    // Assigning the profile overwrites the key along with every other field, so the key is saved
    // here and put back afterwards.
    QID key = record.qid;
    static_cast<ContactInfo &>(record) = profile;
    record.qid = key;
    limitProfileTexts(record);
    record.auth = auth;
    if (change.change) record.passwd = change.newPassword;
}

bool pluginSettingsMayBeEncrypted(const std::string &fileBytes) {
    for (std::string_view line : splitProfileLines(fileBytes.data(), fileBytes.size())) {
        std::string key;
        std::string value;
        if (parseProfileEntry(line, key, value) && !value.empty()) return true;
    }
    return false;
}
