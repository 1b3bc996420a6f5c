#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/records.h"
#include "core/storage.h"

// An account in folder as an earlier sign-in left it: its options with flags, its user
// record with the password (code page 936), and its line first in the recent accounts.
// The folder becomes the data folder.
inline void seedAccount(const std::string &folder, uint32_t uin, uint32_t flags,
                        const std::string &password) {
    std::filesystem::create_directories(folder);
    setDataDir(folder);
    ZynOption options;
    options.flags = flags;
    options.host = "127.0.0.1";
    ASSERT_TRUE(saveOptions(options));
    ZynUser user;
    user.qid = QID(uin);
    user.passwd = password;
    ASSERT_TRUE(saveUser(user));
    addAccount(QID(uin));
}
