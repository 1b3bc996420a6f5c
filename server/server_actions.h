#pragma once

#include <cstdint>

#include "server/message_store.h"

class ServerSession;
class TestServer;
class UdpOutPacket;

// What one command group does for another.

// presence.cpp. Online and away show to friends; invisible (and anything else) shows
// as offline.
bool isVisible(uint32_t status);
// Tells one client that user is online (UDP_SRV_USER_ONLINE).
void sendUserOnline(TestServer &server, ServerSession &to, const ServerSession &user);
// Tells the friends of the session's user about its change from oldStatus.
void announceStatus(TestServer &server, const ServerSession &user, uint32_t oldStatus);

// message_commands.cpp. Keeps the message for receiver (a user of this server) and
// sends it at once when the receiver is online; false when it could not be kept.
bool relayMessage(TestServer &server, uint32_t receiver, const StoredMessage &message);
void deliverWaitingMessages(TestServer &server, ServerSession &session);
// The client acknowledged seq: a message it carried is delivered.
void retireDelivery(TestServer &server, ServerSession &session, uint16_t seq);
// A message packet the client did not acknowledge goes again, same seq, while the
// client is still heard from; any other packet is left given up.
void retryDelivery(TestServer &server, ServerSession &session, const UdpOutPacket &packet);

// group_commands.cpp.
void sendGroupTypes(TestServer &server, ServerSession &session);
void leaveAllGroups(TestServer &server, uint32_t uin);
