#pragma once

#include <cstddef>
#include <cstdint>

// Numbers of the client-server protocol shared by the client session and the test
// server. Every datagram starts with a 20-byte header, integers big-endian:
//   0 version, 2 reserved, 6 uin, 10 session id, 14 command, 16 seq,
//   18 check code (client to server) or ack seq (server to client).

constexpr uint16_t UDP_VERSION = 1;
constexpr size_t UDP_HEADER_SIZE = 20;
constexpr size_t UDP_MAX_DATAGRAM = 4096;

constexpr uint16_t UDP_ACK = 0x0001;
constexpr uint16_t UDP_NEW_UIN = 0x0002;
constexpr uint16_t UDP_GET_CONTACTLIST = 0x0003;
constexpr uint16_t UDP_LOGIN = 0x0004;
constexpr uint16_t UDP_LOGOUT = 0x0005;
constexpr uint16_t UDP_KEEPALIVE = 0x0006;
constexpr uint16_t UDP_CHANGE_STATUS = 0x0007;
constexpr uint16_t UDP_GET_USER_INFO = 0x0008;
constexpr uint16_t UDP_UPDATE_INFO = 0x0009;
constexpr uint16_t UDP_GET_MY_INFO = 0x000A;
constexpr uint16_t UDP_SEND_MSG = 0x000B;
constexpr uint16_t UDP_SEARCH_ONLINE = 0x000C;
constexpr uint16_t UDP_SEARCH_CUSTOM = 0x000D;
constexpr uint16_t UDP_ADD_FRIEND = 0x000E;
constexpr uint16_t UDP_DEL_FRIEND = 0x000F;
constexpr uint16_t UDP_BROADCAST_MSG = 0x0010;
constexpr uint16_t UDP_GET_SERVER_LIST = 0x0011;
constexpr uint16_t UDP_GET_GROUP_LIST = 0x0012;
constexpr uint16_t UDP_SEARCH_GROUP = 0x0013;
constexpr uint16_t UDP_GET_REMOTE_CONTACTLIST = 0x0014;
constexpr uint16_t UDP_CREATE_GROUP = 0x0080;
constexpr uint16_t UDP_ENTER_GROUP = 0x0081;
constexpr uint16_t UDP_EXIT_GROUP = 0x0082;
constexpr uint16_t UDP_START_GROUP = 0x0083;
constexpr uint16_t UDP_GROUP_MSG = 0x0084;
constexpr uint16_t UDP_GROUP_CMD = 0x0085;
constexpr uint16_t UDP_WEB_MSG = 0x2000;

// Sent by the server only.
constexpr uint16_t UDP_SRV_USER_ONLINE = 0x0100;
constexpr uint16_t UDP_SRV_USER_OFFLINE = 0x0101;
constexpr uint16_t UDP_SRV_MULTI_ONLINE = 0x0102;
constexpr uint16_t UDP_SRV_STATUS_CHANGED = 0x0103;
constexpr uint16_t UDP_SRV_MESSAGE = 0x0104;
constexpr uint16_t UDP_SRV_SEARCH_RESULT = 0x0105;
constexpr uint16_t UDP_SRV_GROUP_TYPES = 0x1000;
constexpr uint16_t UDP_SRV_MEMBER_ENTERED = 0x1001;
constexpr uint16_t UDP_SRV_MEMBER_EXITED = 0x1002;
constexpr uint16_t UDP_SRV_WEB_MSG = 0x2001;

// Errors of the login reply.
constexpr uint8_t LOGIN_OK = 0;
constexpr uint8_t LOGIN_UNKNOWN_UIN = 1;
constexpr uint8_t LOGIN_WRONG_PASSWORD = 2;

// Results of the add-friend reply.
constexpr uint8_t ADD_FRIEND_ADDED = 0;
constexpr uint8_t ADD_FRIEND_AUTH_NEEDED = 1;
constexpr uint8_t ADD_FRIEND_REFUSED = 2;

// Errors of the enter-group reply; any value above these is a plain failure.
constexpr uint16_t ENTER_GROUP_OK = 0;
constexpr uint16_t ENTER_GROUP_NO_SUCH_GROUP = 1;
constexpr uint16_t ENTER_GROUP_ALREADY_MEMBER = 2;
constexpr uint16_t ENTER_GROUP_TOO_MANY_GROUPS = 3;
constexpr uint16_t ENTER_GROUP_WRONG_PASSWORD = 4;
constexpr uint16_t ENTER_GROUP_FULL = 5;
constexpr uint16_t ENTER_GROUP_FAILED = 6;
