#pragma once

#include <cstdint>

#include "tests/support/test_client.h"

// An account made on the server by a headless client, with two friends and the nick
// "ownernick", logged out again so that this computer can set it up.
struct AccountWithFriends {
    explicit AccountWithFriends(uint16_t port)
        : owner("owner", port), first("first", port), second("second", port) {
        owner.registerAccount();
        first.registerAccount();
        second.registerAccount();
        owner.login();
        first.login();
        second.login();
        owner.befriend(first);
        owner.befriend(second);
        owner.acknowledged("update ownernick");
        owner.send("logout");
    }

    TestClient owner;
    TestClient first;
    TestClient second;
};
