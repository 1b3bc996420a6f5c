#pragma once

#include <cstdint>
#include <map>
#include <string>

class ServerSession;
class TestServer;
class UdpInPacket;

// One client request being handled: its session, the packet with the cursor on the
// (decrypted) body, and a few words for the server's --verbose line.
struct Request {
    TestServer &server;
    ServerSession &session;
    UdpInPacket &packet;
    std::string outcome;
};

// A handler answers through the server (TestServer::reply or acknowledge); a request
// it leaves unanswered gets no answer at all.
using CommandHandler = void (*)(Request &request);

struct Command {
    const char *name;
    // Registration and login open a session; everything else needs a logged-in one.
    bool needsLogin;
    CommandHandler handle;
};

// The commands the server understands, by code. Each group of commands lives in a
// file of its own and adds itself through its add...Commands function, which the
// server's constructor calls.
class CommandTable {
public:
    void add(uint16_t code, const Command &command) { commands_[code] = command; }
    const Command *find(uint16_t code) const {
        auto it = commands_.find(code);
        return it == commands_.end() ? nullptr : &it->second;
    }

private:
    std::map<uint16_t, Command> commands_;
};

// Registration, login, keep-alive and logout (session_commands.cpp).
void addSessionCommands(CommandTable &table);
// Status, profiles and password (profile_commands.cpp).
void addProfileCommands(CommandTable &table);
// Contact lists and adding friends (contact_commands.cpp).
void addContactCommands(CommandTable &table);
// Messages to users, broadcasts and web visitors (message_commands.cpp).
void addMessageCommands(CommandTable &table);
// Searches and the server list (search_commands.cpp).
void addSearchCommands(CommandTable &table);
// Groups (group_commands.cpp).
void addGroupCommands(CommandTable &table);
