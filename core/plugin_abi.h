/*
 * The binary interface between the program and its plug-in libraries (shared objects).
 *
 * Only C types cross it: numbers, zero-terminated byte texts, byte buffers, and structures of
 * function pointers. Objects of the program reach a library as an opaque handle with a table of
 * calls; objects of a library reach the program the same way. So a library may be built by any
 * compiler and in any language that can export C functions.
 *
 * A library exports pluginAbiVersion() and getPluginInfo(); the program loads it only when
 * pluginAbiVersion() returns the TALVO_PLUGIN_ABI_VERSION that the program was built with.
 * Service plug-ins (folder "plugins") may export createSession, init, configure and about;
 * group plug-ins (folder "groups") export getPluginInfo with the group record.
 *
 * Every call happens on the program's one thread. Texts the program hands over stay valid for
 * the duration of the call unless said otherwise; texts and pictures a library hands over must
 * stay valid while it is loaded (the program never unloads a library it has taken).
 */
#ifndef TALVO_PLUGIN_ABI_H
#define TALVO_PLUGIN_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TALVO_PLUGIN_ABI_VERSION 1

#if defined(__GNUC__)
#define TALVO_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define TALVO_PLUGIN_EXPORT
#endif

/* Kinds of service plug-in. */
#define TALVO_PLUGIN_NET 0
#define TALVO_PLUGIN_TOOL 1

#define TALVO_DISPLAY_NAME_SIZE 128
#define TALVO_DOMAIN_SIZE 128

/* A picture: a file path, or the bytes of an image file (PNG and the like); either may be
   absent (null). */
typedef struct TalvoImage {
    const char *path;
    const unsigned char *data;
    size_t size;
} TalvoImage;

/* A user's key: the number and the domain of the server that holds it (empty for the own one). */
typedef struct TalvoQid {
    uint32_t uin;
    char domain[TALVO_DOMAIN_SIZE];
} TalvoQid;

/* A user's profile; the texts belong to the program and stay valid until the next call. */
typedef struct TalvoContactInfo {
    TalvoQid qid;
    const char *nick;
    uint8_t face;
    uint8_t gender;
    uint8_t age;
    uint8_t blood;
    const char *country;
    const char *province;
    const char *city;
    const char *email;
    const char *address;
    const char *zipcode;
    const char *tel;
    const char *realName;
    const char *college;
    const char *occupation;
    const char *homepage;
    const char *description;
} TalvoContactInfo;

/* ---- What the program gives: the link, peer sessions, settings ---- */

typedef struct TalvoLink TalvoLink;
typedef struct TalvoSession TalvoSession;
typedef struct TalvoSessionListener TalvoSessionListener;

/* One received peer packet; body points behind the 13-byte header. */
typedef struct TalvoPacket {
    uint16_t command;
    uint32_t senderUin;
    uint8_t senderFace;
    const unsigned char *body;
    size_t bodySize;
} TalvoPacket;

typedef struct TalvoLinkCalls {
    /* A new peer session without a name, bound to listener, connecting to ip:port (host order);
       returned even when the connection could not be started (it is closed then). */
    TalvoSession *(*createTcpSession)(TalvoLink *link, TalvoSessionListener *listener, uint32_t ip,
                                      uint16_t port);
    /* The profile of a contact, or the user's own for a null qid; null for an unknown contact. */
    const TalvoContactInfo *(*getContactInfo)(TalvoLink *link, const TalvoQid *qid);
    /* The face picture number face in the variant of status (0 online, 1 offline, 2 away). */
    TalvoImage (*getFaceIcon)(TalvoLink *link, int face, int status);
    /* Shows a notification window with the picture and the text for some seconds. */
    void (*popupMsg)(TalvoLink *link, const TalvoImage *icon, const char *text, int seconds);
} TalvoLinkCalls;

struct TalvoLink {
    const TalvoLinkCalls *calls;
    void *program;
};

typedef struct TalvoSessionCalls {
    TalvoLink *(*getLink)(TalvoSession *session);
    int (*getSocket)(TalvoSession *session);
    TalvoQid (*getRemoteQid)(TalvoSession *session);
    /* Ends the session without telling its listener; the handle is gone afterwards. */
    void (*destroy)(TalvoSession *session);
    /* Drops queued packets and closes the connection. */
    void (*shutdown)(TalvoSession *session);
    /* 1 when this side asked for the session. */
    int (*isSender)(TalvoSession *session);
    /* Asks for onSend once the bytes the connection could not take have gone. */
    void (*enableWrite)(TalvoSession *session);
    /* Sends a packet of command with the body behind the header the program writes;
       1 when sent or queued, 0 when the send buffer (or, before the connection is up, the
       queue) has no room for it. */
    int (*sendPacket)(TalvoSession *session, uint16_t command, const unsigned char *body,
                      size_t bodySize);
} TalvoSessionCalls;

struct TalvoSession {
    const TalvoSessionCalls *calls;
    void *program;
};

/* What a session plug-in attaches to a peer session. It belongs to the plug-in: the program
   never frees it, and the plug-in frees it in onClose. */
struct TalvoSessionListener {
    void *self;
    void (*onSend)(void *self);
    /* byPeer is 1 when the peer or the network ended the connection, 0 when the program did. */
    void (*onClose)(void *self, int byPeer);
    /* 1 when the packet was the plug-in's, 0 otherwise. */
    int (*onPacketReceived)(void *self, const TalvoPacket *packet);
};

/* A plug-in's section of the user's settings; values decrypt under the account's key. */
typedef struct TalvoProfileReader {
    void *program;
    int (*readInt)(void *program, const char *key, int def);
    /* The value, or def itself when absent; valid until the plug-in's call returns. */
    const char *(*readString)(void *program, const char *key, const char *def);
    /* The decrypted value into out (always zero-terminated when outSize > 0); returns its length
       without the zero, which may exceed outSize - 1 when out was too small. */
    size_t (*readEncrypted)(void *program, const char *key, char *out, size_t outSize);
} TalvoProfileReader;

typedef struct TalvoProfileWriter {
    void *program;
    void (*writeInt)(void *program, const char *key, int value);
    void (*writeString)(void *program, const char *key, const char *value);
    /* 0, storing nothing, for a value longer than 120 bytes. */
    int (*writeEncrypted)(void *program, const char *key, const char *value);
} TalvoProfileWriter;

/* ---- Service plug-in exports ---- */

typedef struct TalvoPluginInfo {
    int type; /* TALVO_PLUGIN_NET or TALVO_PLUGIN_TOOL; -1 before */
    char displayName[TALVO_DISPLAY_NAME_SIZE]; /* zero-terminated; empty before */
    TalvoImage icon;                           /* none before */
} TalvoPluginInfo;

typedef int (*TalvoPluginAbiVersionFn)(void);
typedef void (*TalvoGetPluginInfoFn)(TalvoPluginInfo *info);
/* A peer session of the plug-in's name is up; returns its listener, or null for none. */
typedef TalvoSessionListener *(*TalvoCreateSessionFn)(TalvoSession *session);
/* At every login, with the plug-in's settings of that account. */
typedef void (*TalvoInitFn)(TalvoLink *link, const TalvoProfileReader *settings);
/* From the options; the settings are written to the file afterwards. */
typedef void (*TalvoConfigureFn)(const TalvoProfileWriter *settings);
typedef void (*TalvoAboutFn)(void);

/* ---- Group plug-ins ---- */

typedef struct TalvoGroup TalvoGroup;
typedef struct TalvoGroupSession TalvoGroupSession;

typedef struct TalvoGroupMember {
    uint32_t uin;
    uint8_t face;
    const char *nick; /* valid until the member leaves */
} TalvoGroupMember;

typedef struct TalvoGroupCalls {
    TalvoLink *(*getLink)(TalvoGroup *group);
    /* Leaves the group; the group handle and the session's own are gone afterwards. */
    void (*exit)(TalvoGroup *group);
    /* The own slot, -1 when absent. */
    int (*getMyIndex)(TalvoGroup *group);
    /* Fills member from slot index (0..7); 0 for an empty slot or another index. */
    int (*getMember)(TalvoGroup *group, int index, TalvoGroupMember *member);
    /* Sends a group command (the group's number, subCommand, then the data) reliably through the
       server; returns its sequence number. */
    uint32_t (*sendPacket)(TalvoGroup *group, uint16_t subCommand, const unsigned char *data,
                           size_t size);
    /* Asks the server to start the group; returns the request's sequence number. */
    uint32_t (*start)(TalvoGroup *group);
} TalvoGroupCalls;

struct TalvoGroup {
    const TalvoGroupCalls *calls;
    void *program;
};

/* What a group plug-in attaches to a group once it is ready. It belongs to the plug-in; after
   release the program never calls it again. */
struct TalvoGroupSession {
    void *self;
    void (*release)(void *self);
    void (*onMemberEnter)(void *self, int index);
    void (*onMemberExit)(void *self, int index);
    void (*onStart)(void *self);
    /* The rest of a group command from the server, behind the group's number. */
    void (*onPacket)(void *self, const unsigned char *data, size_t size);
};

typedef struct TalvoGroupPluginInfo {
    TalvoImage icon;
    /* Members the session needs: 0 for any number (the session is made at once). */
    int maxMembers;
    TalvoGroupSession *(*createSession)(TalvoGroup *group);
} TalvoGroupPluginInfo;

/* Exported as getPluginInfo by a group plug-in; the record is zeroed before the call. */
typedef void (*TalvoGetGroupPluginInfoFn)(TalvoGroupPluginInfo *info);

#ifdef __cplusplus
}
#endif

#endif /* TALVO_PLUGIN_ABI_H */
