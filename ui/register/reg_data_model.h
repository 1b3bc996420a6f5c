#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/qid.h"
#include "core/records.h"
#include "ui/widgets/profile_fields_model.h"

// What the registration wizard's pages hold, texts as code page 936 bytes.
struct RegProfile {
    int face = -1;  // -1 until the Basic page is first shown
    std::string nick;
    int age = 0;
    int gender = -1;  // index in the sorted gender list
    std::string password;
    std::string confirm;
    std::string country;
    std::string province;
    std::string city;
    std::string email;
    std::string address;
    std::string zipcode;
    std::string tel;
    std::string realName;
    int blood = 0;
    std::string college;
    std::string occupation;
    std::string homepage = "http://";
    std::string description;  // the welcome text, set by the wizard
};

// The network page's values: the server and the two proxy records.
struct RegNetwork {
    std::string host;
    uint16_t port = 8000;
    bool useProxy = false;
    int proxyType = 0;  // 0 SOCKS5, 1 HTTP
    ProxyInfo proxies[2];
};

// What the Basic page's Next finds wrong: nothing, an empty nickname or password
// (string 107), or a repetition that differs (string 108).
enum class BasicCheck { Ok, Missing, Mismatch };
BasicCheck checkBasic(const RegProfile &profile);

// CRegWizard::getData: the wizard's account into user, and its network settings into
// options when given. In existing-number mode the profile pages were never shown:
// the profile is left blank with the first face (never face 255), and the server's
// copy is fetched after the first login.
void copyRegData(int mode, const QID &newNumber, uint32_t typedUin,
                 const std::string &typedPassword, const std::string &domain,
                 const RegProfile &profile, const RegNetwork &network, ZynUser &user,
                 ZynOption *options);
