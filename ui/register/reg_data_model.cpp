/*
 * Checks the Basic page's entries and copies the wizard's data into the user record, and into the
 * options when they are given. A new number takes the typed profile and its password; an existing
 * number gets a blank contact record with the typed number and password.
 */
#include "ui/register/reg_data_model.h"

#include "ui/register/reg_wizard_model.h"

BasicCheck checkBasic(const RegProfile &profile) {
    // Checked before the repetition, so an empty password reports Missing even when the
    // confirmation differs.
    if (profile.password.empty() || profile.nick.empty()) return BasicCheck::Missing;
    // Byte comparison: equal texts are equal multibyte sequences.
    if (profile.password != profile.confirm) return BasicCheck::Mismatch;
    return BasicCheck::Ok;
}

namespace {

void copyProfile(const RegProfile &p, ZynInfo &info) {
    forEachProfileField(
        [](const auto &typed, auto &stored) {
            // Texts copy unchanged; numeric choices are narrowed to one byte, so 300 stores 44.
            if constexpr (std::is_same_v<std::decay_t<decltype(typed)>, std::string>)
                stored = typed;
            else  // an unset choice (-1) stores 0
                stored = static_cast<uint8_t>(typed < 0 ? 0 : typed & 0xFF);
        },
        p, info);
    // The copied texts are then cut to the record's limits.
    limitProfileTexts(info);
}

}  // namespace

void copyRegData(int mode, const QID &newNumber, uint32_t typedUin,
                 const std::string &typedPassword, const std::string &domain,
                 const RegProfile &profile, const RegNetwork &network, ZynUser &user,
                 ZynOption *options) {
    if (mode == REG_MODE_NEW) {
        user.qid = newNumber;
        copyProfile(profile, user);
        user.passwd = profile.password;
    } else {
        // Resets only the ContactInfo base, which clears any profile copied on an earlier pass.
        static_cast<ContactInfo &>(user) = ContactInfo();
        user.qid = QID(typedUin, domain);
        user.passwd = typedPassword;
    }
    if (!options) return;
    options->host = network.host;
    options->port = network.port;
    if (network.useProxy) {
        options->flags |= OPT_USE_PROXY;
    } else {
        options->flags &= ~OPT_USE_PROXY;
    }
    // An unset proxy type (-1) stores 0.
    options->proxyType = static_cast<uint8_t>(network.proxyType < 0 ? 0 : network.proxyType);
    options->proxies[0] = network.proxies[0];
    options->proxies[1] = network.proxies[1];
}
