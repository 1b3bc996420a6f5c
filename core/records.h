#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/db_stream.h"
#include "core/qid.h"
#include "platform/sound.h"

// Texts in every record are the bytes of code page 936, kept unchanged.

enum : uint32_t {
    STATUS_ONLINE = 0,
    STATUS_OFFLINE = 1,
    STATUS_AWAY = 2,
    STATUS_INVISIBLE = 3,
};

// The profile of a user. Plain data: qid is the key, not part of what is stored.
struct ContactInfo {
    QID qid;
    std::string nick;
    uint8_t face = 0;  // face picture 0..84
    uint8_t gender = 0;
    uint8_t age = 0;
    std::string country;
    std::string province;
    std::string city;
    std::string email;
    std::string address;
    std::string zipcode;
    std::string tel;
    std::string realName;
    uint8_t blood = 0;
    std::string college;
    std::string occupation;
    std::string homepage;
    std::string description;
};

// The profile's seventeen fields in their one order, the order of the stored record and
// of the server's packets. visit gets the same field of each info in turn (a uint8_t or a
// std::string, const as that info is); the infos may be of different types that name
// their fields alike.
template <typename Visit, typename... Infos>
void forEachProfileField(Visit &&visit, Infos &...infos) {
    visit(infos.face...);
    visit(infos.nick...);
    visit(infos.age...);
    visit(infos.gender...);
    visit(infos.country...);
    visit(infos.province...);
    visit(infos.city...);
    visit(infos.email...);
    visit(infos.address...);
    visit(infos.zipcode...);
    visit(infos.tel...);
    visit(infos.realName...);
    visit(infos.blood...);
    visit(infos.college...);
    visit(infos.occupation...);
    visit(infos.homepage...);
    visit(infos.description...);
}

// The profile written to or read from any stream with the byte and text calls of the
// database streams and the packets.
template <typename Out>
void writeProfile(Out &out, const ContactInfo &info) {
    forEachProfileField(
        [&out](const auto &field) {
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>)
                out.writeString(field);
            else
                out.writeU8(field);
        },
        info);
}

template <typename In>
void readProfile(In &in, ContactInfo &info) {
    forEachProfileField(
        [&in](auto &field) {
            if constexpr (std::is_same_v<std::decay_t<decltype(field)>, std::string>)
                in.readString(field);
            else
                in.readU8(field);
        },
        info);
}

// A stored record keeps more behind the profile (the protected password of the own
// record, a contact's flags, greeting and sounds); the profile's texts together get
// what is left.
constexpr size_t kRoomBehindProfile = 1024;
constexpr size_t kProfileTextBytes = DBOutStream::kCapacity - kRoomBehindProfile -
                                     4 /* face, age, gender, blood */ -
                                     13 * 3 /* each text's length and zero byte */;

// A profile with a status. Its stored form (the INFO block) is the profile alone, in
// the same field order as on the wire.
class ZynInfo : public ContactInfo, public DBSerialize {
public:
    void save(DBOutStream &out) const override;
    void load(DBInStream &in) override;

    uint32_t status = STATUS_OFFLINE;
};

enum : uint8_t {
    AUTH_ANYONE = 0,
    AUTH_VERIFY = 1,
    AUTH_NOBODY = 2,
};

// The user's own account. The password is readable in memory only; its stored form is
// protected (platform/data_protection.h), and a password that cannot be protected makes
// the record unstorable (the stored one stays).
class ZynUser : public ZynInfo {
public:
    void save(DBOutStream &out) const override;
    void load(DBInStream &in) override;

    std::string passwd;
    uint8_t auth = AUTH_ANYONE;
};

enum : uint32_t {
    CONTACT_FRIEND = 0,
    CONTACT_WEB = 1,
    CONTACT_STRANGER = 2,
    CONTACT_BLACKLIST = 3,
    CONTACT_OTHER = 4,
};

enum : uint32_t {
    CF_GO_INVISIBLE = 0x1,
    CF_NOTIFY_ONLINE = 0x2,
    CF_GREET = 0x4,
    CF_NOTIFY_OFFLINE = 0x8,
    CF_REFUSE_MSG = 0x10,
    CF_OWN_SOUNDS = 0x20,
    CF_CHAT_MODE = 0x40,
    CF_ENTER_SENDS = 0x80,
};

// One contact of the user's list. Kind and addresses live in memory only.
class ZynContact : public ZynInfo {
public:
    static constexpr uint32_t kStoredFlagsMask = 0xFF;

    void save(DBOutStream &out) const override;
    void load(DBInStream &in) override;

    uint32_t type = CONTACT_FRIEND;
    uint32_t ip = 0;  // host byte order; 0 = none reported
    uint16_t port = 0;
    uint32_t realIp = 0;  // host byte order
    uint32_t flags = 0;
    std::string sounds[2];  // own files for SOUND_ONLINE and SOUND_MSG
    std::string greeting;
};

enum : uint8_t {
    MSG_TEXT = 0,
    MSG_AUTO_REPLY = 1,
    MSG_AUTH_ACCEPTED = 2,
    MSG_AUTH_REQUEST = 3,
    MSG_AUTH_REJECTED = 4,
    MSG_ADDED = 5,
    MSG_SESSION_REQUEST = 6,
    MSG_SESSION_ACCEPT = 7,
};

enum : uint8_t {
    MSG_FLAG_INCOMING = 0x1,
    MSG_FLAG_RELAYED = 0x2,
};

// The server's own sender of system messages (with the empty domain).
constexpr uint32_t SYSTEM_UIN = 10000;

// Every visitor of the user's web page is a contact with this domain.
inline constexpr const char *kWebVisitorDomain = "webchat.talvo";

class ZynMsg : public DBSerialize {
public:
    void save(DBOutStream &out) const override;
    void load(DBInStream &in) override;

    // From the server's own sender, or an authorisation or added-you message.
    bool isSysMsg() const;
    // The text, and for MSG_TEXT the font fields, as a text form.
    void encodeText(TextOutStream &out) const;
    // The reverse of encodeText for a received text of this message's type.
    void decodeText(std::string_view received);

    uint32_t groupId = 0;
    uint8_t type = MSG_TEXT;
    uint8_t flags = 0;
    QID qid;            // the other party; the key of the history
    uint32_t when = 0;  // seconds since 1970, UTC
    std::string text;
    std::string fontName;
    uint8_t fontSize = 0;    // points; 0 = no font information
    uint32_t fontColor = 0;  // 0x00BBGGRR
    uint8_t fontStyle = 0;   // 1 bold, 2 italic, 4 underline
};

// A received message's text as it is kept: at most what a text form holds (1,023
// bytes, cut between characters). A sender's text never needs more, and with it a
// message of any type fits its stored record, so none is kept with its fields
// shifted, nor refused for ever.
std::string boundMessageText(const std::string &text);

// The message's text form, as it goes on the wire.
std::string encodeTextForm(const ZynMsg &msg);
// The text form drops a field that does not fit whole: a long text would go out, and
// be acknowledged, as an empty message. It fits when it reads back as written.
bool fitsTextForm(const ZynMsg &msg);

enum : uint8_t {
    PROXY_SOCKS5 = 0,
    PROXY_HTTP = 1,
};

// One proxy's settings; stored only inside ZynOption, its password protected as the
// account's is.
struct ProxyInfo {
    void save(DBOutStream &out) const;
    void load(DBInStream &in);

    std::string host;
    uint16_t port = 0;
    std::string user;
    std::string passwd;
    uint8_t resolve = 0;  // 1: the client resolves the server's name itself
};

enum : uint32_t {
    OPT_ALWAYS_ON_TOP = 0x1,
    OPT_TASKBAR_STYLE = 0x2,
    OPT_ONLINE_NOTIFY = 0x4,
    OPT_AUTO_DETECT_NET = 0x8,
    OPT_COLOR_URL = 0x10,
    OPT_TRAY_ICON = 0x20,
    OPT_ONLINE_ONLY = 0x40,
    OPT_POPUP_MSG = 0x80,
    OPT_REFUSE_STRANGERS = 0x100,
    OPT_LOGIN_INVISIBLE = 0x200,
    OPT_USE_HOTKEY = 0x400,
    OPT_DEFAULT_HOTKEY = 0x800,
    OPT_USE_PROXY = 0x1000,
    OPT_SOUND = 0x2000,
    OPT_AUTO_REPLY = 0x4000,
    OPT_AUTO_STATUS = 0x8000,
    OPT_AUTO_BACK = 0x10000,
    OPT_SAVE_PASSWORD = 0x20000,
};

enum : int {
    SOUND_ONLINE = 0,
    SOUND_MSG = 1,
    SOUND_SYSMSG = 2,
    SOUND_FOLDER = 3,
};

class ZynOption : public DBSerialize {
public:
    static constexpr uint32_t kStoredFlagsMask = 0x3FFFF;
    static constexpr uint32_t kNewAccountFlags = 0x2C2F;

    void save(DBOutStream &out) const override;
    void load(DBInStream &in) override;

    // The options of a new account: its flags, away after 10 idle minutes, and the
    // program's sounds in programFolder/sound/.
    void setAccountDefaults(const std::string &programFolder);

    // Plays the sound of an event: nothing with sounds off or for an unknown event; the
    // contact's own file for SOUND_ONLINE and SOUND_MSG when it asks for its own sounds
    // and has one, else the option's file.
    void playSound(int event, const ZynContact *contact = nullptr) const;
    // Starts the file without waiting; how that went.
    SoundOutcome playSoundFile(const std::string &file) const;

    uint32_t flags = 0;
    uint32_t hotKey = 0;  // hot-key modifiers << 16 | virtual-key code
    std::string sounds[4];
    std::string host;
    uint16_t port = 0;
    std::string autoReply;
    std::string quickReply;
    uint32_t idleAction = 0;
    uint32_t idleMinutes = 0;
    std::string skin;
    uint8_t proxyType = PROXY_SOCKS5;
    ProxyInfo proxies[2];
};
