#pragma once

#include <cstdint>

class ServerSession;
class TestServer;
class UdpOutPacket;

// What happens around a user's session besides its own requests: the server core and
// the login command call these, the command groups act on them (presence.cpp).

// A login succeeded and its reply is out.
void onLoggedIn(TestServer &server, ServerSession &session);
// The session is gone from the server (logout, a newer login, silence).
void onSessionEnding(TestServer &server, ServerSession &session);
// The client acknowledged a packet of the server's own.
void onPacketAcknowledged(TestServer &server, ServerSession &session, uint16_t seq);
// A packet went out three times without an acknowledgement.
void onPacketGivenUp(TestServer &server, ServerSession &session, const UdpOutPacket &packet);
