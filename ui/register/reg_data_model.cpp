#include "ui/register/reg_data_model.h"

#include "ui/register/reg_wizard_model.h"

BasicCheck checkBasic(const RegProfile &profile) {
    if (profile.password.empty() || profile.nick.empty()) return BasicCheck::Missing;
    // Byte comparison: equal texts are equal multibyte sequences.
    if (profile.password != profile.confirm) return BasicCheck::Mismatch;
    return BasicCheck::Ok;
}

std::optional<uint32_t> readUinField(const std::string &text) {
    if (text.empty() || text.size() > 10) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value == 0 || value > UINT32_MAX) return std::nullopt;
    return static_cast<uint32_t>(value);
}

namespace {

uint8_t lowByte(int value) {
    return static_cast<uint8_t>(value & 0xFF);
}

void copyProfile(const RegProfile &p, ZynInfo &info) {
    info.face = lowByte(p.face < 0 ? 0 : p.face);
    info.age = lowByte(p.age);
    info.nick = p.nick;
    info.gender = lowByte(p.gender < 0 ? 0 : p.gender);
    info.country = p.country;
    info.province = p.province;
    info.city = p.city;
    info.email = p.email;
    info.address = p.address;
    info.zipcode = p.zipcode;
    info.tel = p.tel;
    info.realName = p.realName;
    info.blood = lowByte(p.blood);
    info.college = p.college;
    info.occupation = p.occupation;
    info.homepage = p.homepage;
    info.description = p.description;
    limitProfileTexts(info);
}

}  // namespace

void copyRegData(int mode, const QID &newNumber, uint32_t typedUin, const std::string &typedPassword,
                 const std::string &domain, const RegProfile &profile,
                 const RegNetwork &network, ZynUser &user, ZynOption *options) {
    if (mode == REG_MODE_NEW) {
        user.qid = newNumber;
        copyProfile(profile, user);
        user.passwd = profile.password;
    } else {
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
    options->proxyType = static_cast<uint8_t>(network.proxyType < 0 ? 0 : network.proxyType);
    options->proxies[0] = network.proxies[0];
    options->proxies[1] = network.proxies[1];
}
