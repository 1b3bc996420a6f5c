#pragma once

#include <cstdint>
#include <string>

#include "server/contact_store.h"
#include "server/deliveries.h"
#include "server/group_store.h"
#include "server/message_store.h"
#include "server/server_config.h"
#include "server/web_chat.h"

// What the server knows beyond the accounts and sessions. The stores keep their files
// in the accounts' data folder (none: in memory).
struct ServerState {
    ServerState(const std::string &folder, ServerConfig config)
        : config(std::move(config)), contacts(folder), messages(folder), groups(folder) {}

    ServerConfig config;
    // Registrations so far in the second registrationSecond.
    int64_t registrationSecond = -1;
    unsigned registrationsThisSecond = 0;
    ContactStore contacts;
    MessageStore messages;
    GroupStore groups;
    Deliveries deliveries;
    WebChat web;
};
