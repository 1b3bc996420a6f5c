/*
 * Pins the stored byte layout of the info, user, contact, message and option records. Expect
 * builds the expected bytes field by field, and they are compared with what save writes to a
 * DBOutStream, then read back through DBInStream. The shared profile fields come first in info,
 * user and contact records. status, qid, contact type and ip are not written, so they load as
 * defaults. Passwords pass through whatever data protection is installed. Further cases cover the
 * message text form, sound choice and how an overlong string is dropped.
 */
#include "core/records.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/fake_data_protection.h"
#include "tests/support/fake_sound_player.h"
#include "tests/support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the bytes a record should have, field by field.
struct Expect {
    Bytes bytes;
    Expect &u8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    // Multi-byte values are little-endian: u16(8000) appends 0x40 then 0x1F, and u32 is two such
    // halves, low half first.
    Expect &u16(uint16_t v) { return u8(v & 0xFF).u8(v >> 8); }
    Expect &u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    // A string is a 16-bit length that counts the trailing zero, then the bytes, then that zero.
    // str("hi") gives 03 00 'h' 'i' 00, and an empty string gives 01 00 00.
    Expect &str(const std::string &s) {
        u16(static_cast<uint16_t>(s.size() + 1));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return u8(0);
    }
};

// Serializes through the record's save and copies the stream buffer, so any record type can be
// compared as plain bytes.
Bytes saved(const DBSerialize &record) {
    DBOutStream out;
    record.save(out);
    return Bytes(out.data(), out.data() + out.size());
}

template <typename Record>
Record loaded(const Bytes &bytes) {
    Record record;
    DBInStream in(bytes.data(), bytes.size());
    record.load(in);
    return record;
}

// Searches the raw bytes for a text, used to show a password never appears in clear.
bool contains(const Bytes &bytes, const std::string &text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// Every profile field gets a distinct value, so a field saved in the wrong place changes the
// bytes.
void fillProfile(ContactInfo &info) {
    info.qid = QID(10001, "host");
    info.face = 12;
    info.nick = "\xD0\xA1\xC3\xF7";  // GBK bytes, kept as they are
    info.age = 30;
    info.gender = 1;
    info.country = "c";
    info.province = "p";
    info.city = "ci";
    info.email = "e@x";
    info.address = "ad";
    info.zipcode = "z";
    info.tel = "t";
    info.realName = "r";
    info.blood = 3;
    info.college = "co";
    info.occupation = "o";
    info.homepage = "h";
    info.description = "d";
}

// No uin or domain bytes appear here: the profile layout has no qid.
Expect profileBytes() {
    Expect e;
    e.u8(12).str("\xD0\xA1\xC3\xF7").u8(30).u8(1);  // age stands before gender
    e.str("c").str("p").str("ci").str("e@x").str("ad").str("z").str("t").str("r").u8(3);
    e.str("co").str("o").str("h").str("d");
    return e;
}

TEST(ZynInfo, StoresTheProfileInItsOrderWithoutKeyOrStatus) {
    ZynInfo info;
    // A fresh record starts offline.
    EXPECT_EQ(info.status, STATUS_OFFLINE);
    fillProfile(info);
    info.status = STATUS_AWAY;
    EXPECT_EQ(saved(info), profileBytes().bytes);

    // status and qid are not written, so the reloaded record is offline with an empty qid even
    // though the saved one was away.
    ZynInfo back = loaded<ZynInfo>(saved(info));
    EXPECT_EQ(back.nick, info.nick);
    EXPECT_EQ(back.age, 30);
    EXPECT_EQ(back.gender, 1);
    EXPECT_EQ(back.blood, 3);
    EXPECT_EQ(back.description, "d");
    EXPECT_EQ(back.status, STATUS_OFFLINE);
    EXPECT_TRUE(back.qid.isEmpty());
}

TEST(ZynUser, StoresProfilePasswordAndAuthWithThePasswordProtected) {
    FakeDataProtection protection;
    ZynUser user;
    fillProfile(user);
    user.passwd = "hunter2";
    user.auth = AUTH_NOBODY;
    user.status = STATUS_ONLINE;
    Bytes bytes = saved(user);
    // After the profile come the password as a protected string and then auth as one byte.
    EXPECT_EQ(bytes, profileBytes().str(protection.protect("hunter2")).u8(AUTH_NOBODY).bytes);
    EXPECT_FALSE(contains(bytes, "hunter2"));

    ZynUser back = loaded<ZynUser>(bytes);
    EXPECT_EQ(back.passwd, "hunter2");
    EXPECT_EQ(back.auth, AUTH_NOBODY);
    EXPECT_EQ(back.status, STATUS_OFFLINE);
}

TEST(ZynUser, ReadsAnOlderRecordWithTheClearPassword) {
    FakeDataProtection protection;
    // A record whose password field holds plain text must still load that text unchanged.
    ZynUser back = loaded<ZynUser>(profileBytes().str("oldpass").u8(AUTH_VERIFY).bytes);
    EXPECT_EQ(back.passwd, "oldpass");
    EXPECT_EQ(back.auth, AUTH_VERIFY);
}

TEST(ZynUser, RecordCopiedUnderAnotherKeyRevealsNoPassword) {
    TempFolder mine, elsewhere;
    // Two real protections with keys kept in separate folders. Reading under the other key must
    // give an empty password, never the clear text.
    SodiumDataProtection myKey(mine.path()), otherKey(elsewhere.path());
    ZynUser user;
    user.passwd = "hunter2";
    // Protection is installed with setDataProtection and reset to nullptr at the end, so later
    // tests run without this key.
    setDataProtection(&myKey);
    Bytes bytes = saved(user);
    EXPECT_FALSE(contains(bytes, "hunter2"));
    EXPECT_EQ(loaded<ZynUser>(bytes).passwd, "hunter2");
    setDataProtection(&otherKey);
    EXPECT_EQ(loaded<ZynUser>(bytes).passwd, "");
    setDataProtection(nullptr);
}

TEST(ZynContact, StoresFlagsGreetingAndSoundsAndMasksFlags) {
    ZynContact contact;
    fillProfile(contact);
    contact.type = CONTACT_STRANGER;
    contact.ip = 0x01020304;
    contact.port = 4000;
    contact.flags = CF_OWN_SOUNDS | CF_GREET;
    contact.greeting = "hello";
    contact.sounds[0] = "on.wav";
    contact.sounds[1] = "msg.wav";
    // After the profile come the flags as 32 bits, the greeting and two sound paths. type, ip and
    // port are not written.
    EXPECT_EQ(saved(contact), profileBytes()
                                  .u32(CF_OWN_SOUNDS | CF_GREET)
                                  .str("hello")
                                  .str("on.wav")
                                  .str("msg.wav")
                                  .bytes);

    ZynContact back = loaded<ZynContact>(saved(contact));
    // Unwritten fields load as defaults: type as CONTACT_FRIEND, ip as 0.
    EXPECT_EQ(back.type, CONTACT_FRIEND);
    EXPECT_EQ(back.ip, 0u);
    EXPECT_EQ(back.greeting, "hello");
    EXPECT_EQ(back.sounds[1], "msg.wav");

    // Flags are masked to the low 8 bits on load: 0x1FF and all-ones both become 0xFF, while 0x40
    // is kept as it is.
    const std::pair<uint32_t, uint32_t> masks[] = {{0x1FF, 0xFF}, {0xFFFFFFFF, 0xFF}, {0x40, 0x40}};
    // These records end right after the flags, so load must cope with the missing greeting and
    // sounds.
    for (auto [stored, kept] : masks)
        EXPECT_EQ(loaded<ZynContact>(profileBytes().u32(stored).bytes).flags, kept) << stored;
}

TEST(ZynMsg, TypeZeroStoresFontFieldsOthersEndAfterText) {
    ZynMsg msg;
    msg.type = MSG_TEXT;
    msg.flags = MSG_FLAG_INCOMING | MSG_FLAG_RELAYED;
    msg.qid = QID(10002, "Dom");
    msg.when = 1700000000;
    msg.text = "hi /wx";
    msg.fontName = "Song";
    msg.fontSize = 9;
    msg.fontColor = 0x00FF0000;
    msg.fontStyle = 5;
    Expect head;
    // Header: type byte, flags byte (the two flags here give 3), uin, domain string, 32-bit time,
    // then the text.
    head.u8(MSG_TEXT).u8(3).u32(10002).str("Dom").u32(1700000000).str("hi /wx");
    Expect full = head;
    // Only MSG_TEXT adds the font name, a size byte, a 32-bit colour and a style byte.
    full.str("Song").u8(9).u32(0x00FF0000).u8(5);
    EXPECT_EQ(saved(msg), full.bytes);

    ZynMsg back = loaded<ZynMsg>(full.bytes);
    EXPECT_EQ(back.qid, QID(10002, "Dom"));
    EXPECT_EQ(back.when, 1700000000u);
    EXPECT_EQ(back.fontName, "Song");
    EXPECT_EQ(back.fontColor, 0x00FF0000u);
    EXPECT_EQ(back.fontStyle, 5);

    // Any other type stops after the text, and loading it leaves the font fields empty.
    msg.type = MSG_AUTH_REJECTED;
    Expect other;
    other.u8(MSG_AUTH_REJECTED).u8(3).u32(10002).str("Dom").u32(1700000000).str("hi /wx");
    EXPECT_EQ(saved(msg), other.bytes);
    EXPECT_EQ(loaded<ZynMsg>(other.bytes).fontName, "");
}

TEST(ZynMsg, ShortOrEmptyRecordReadsAsZeroAndEmpty) {
    // Loading from no bytes must not fail: every field reads as zero or empty.
    ZynMsg empty = loaded<ZynMsg>({});
    EXPECT_EQ(empty.type, MSG_TEXT);
    EXPECT_EQ(empty.qid.uin, 0u);
    EXPECT_EQ(empty.text, "");
    EXPECT_EQ(empty.fontSize, 0);
    // A type byte of 0 reads the font fields, here cut short.
    ZynMsg cut = loaded<ZynMsg>(Expect().u8(0).u8(1).u32(7).str("").u32(9).str("x").str("F").bytes);
    EXPECT_EQ(cut.text, "x");
    EXPECT_EQ(cut.fontName, "F");
    // The bytes end after the font name, so size, colour and style stay zero.
    EXPECT_EQ(cut.fontColor, 0u);
}

TEST(ZynMsg, SystemMessageRule) {
    struct Case {
        uint8_t type;
        QID qid;
        bool sys;
    };
    // SYSTEM_UIN counts as system only without a domain. The auth and added types count from any
    // sender. Text, auto-reply and session types from an ordinary uin do not.
    const Case cases[] = {
        {MSG_TEXT, QID(SYSTEM_UIN), true},
        {MSG_TEXT, QID(SYSTEM_UIN, "other.server"), false},
        {MSG_TEXT, QID(10001), false},
        {MSG_AUTO_REPLY, QID(10001), false},
        {MSG_AUTH_ACCEPTED, QID(10001, "x"), true},
        {MSG_AUTH_REQUEST, QID(10001), true},
        {MSG_AUTH_REJECTED, QID(10001), true},
        {MSG_ADDED, QID(10001), true},
        {MSG_SESSION_REQUEST, QID(10001), false},
        {MSG_SESSION_ACCEPT, QID(10001), false},
    };
    for (const auto &c : cases) {
        ZynMsg msg;
        msg.type = c.type;
        msg.qid = c.qid;
        EXPECT_EQ(msg.isSysMsg(), c.sys) << int(c.type) << " " << c.qid.toString();
    }
}

TEST(ZynMsg, TextFormCarriesFontFieldsForTypeZeroOnly) {
    ZynMsg msg;
    msg.type = MSG_TEXT;
    msg.text = "abc";
    msg.fontName = "Arial";
    msg.fontSize = 12;
    msg.fontColor = 255;
    msg.fontStyle = 1;
    TextOutStream out;
    msg.encodeText(out);
    // Type zero joins text and font fields with 0xFF separators, writing numbers in decimal.
    EXPECT_EQ(out.text(),
              "abc\xFF"
              "Arial\xFF"
              "12\xFF"
              "255\xFF"
              "1");

    ZynMsg received;
    received.type = MSG_TEXT;
    // Decoding keeps only the low 8 bits of size and style: 268 gives 12 and 257 gives 1. The
    // colour is kept in full.
    received.decodeText(
        "abc\xFF"
        "Arial\xFF"
        "268\xFF"
        "255\xFF"
        "257");
    EXPECT_EQ(received.text, "abc");
    EXPECT_EQ(received.fontName, "Arial");
    EXPECT_EQ(received.fontSize, 12);  // low 8 bits
    EXPECT_EQ(received.fontColor, 255u);
    EXPECT_EQ(received.fontStyle, 1);

    ZynMsg request;
    request.type = MSG_AUTH_REQUEST;
    request.text = "3\xFFnick\xFFnote";
    TextOutStream requestOut;
    request.encodeText(requestOut);
    // For other types, the text already holds its 0xFF-separated parts and is written unchanged.
    EXPECT_EQ(requestOut.text(), request.text);
    ZynMsg requestIn;
    requestIn.type = MSG_AUTH_REQUEST;
    std::string longText(3000, 'y');  // other types keep their text whole
    requestIn.decodeText(longText);
    EXPECT_EQ(requestIn.text, longText);
}

TEST(ZynOption, StoresEveryFieldInOrderWithProtectedProxyPasswords) {
    FakeDataProtection protection;
    ZynOption options;
    options.flags = 0x2C2F;
    options.hotKey = 6 << 16 | 0x5A;
    for (int i = 0; i < 4; ++i) options.sounds[i] = "s" + std::to_string(i);
    options.host = "server";
    options.port = 8000;
    options.autoReply = "away";
    options.quickReply = "quick";
    options.idleAction = STATUS_AWAY;
    options.idleMinutes = 10;
    options.skin = "blue";
    options.proxyType = PROXY_HTTP;
    options.proxies[0] = {"socks", 1080, "u0", "secret0", 1};
    options.proxies[1] = {"http", 8080, "u1", "secret1", 0};
    Expect e;
    // Field order: flags, hot key, four sounds, host, 16-bit port, two replies, idle action and
    // minutes as 32 bits, and skin. Then come a proxy type byte and two proxies, each with host,
    // port, user, protected password and a trailing byte.
    e.u32(0x2C2F).u32(6 << 16 | 0x5A).str("s0").str("s1").str("s2").str("s3");
    e.str("server").u16(8000).str("away").str("quick").u32(STATUS_AWAY).u32(10).str("blue");
    e.u8(PROXY_HTTP);
    e.str("socks").u16(1080).str("u0").str(protection.protect("secret0")).u8(1);
    e.str("http").u16(8080).str("u1").str(protection.protect("secret1")).u8(0);
    Bytes bytes = saved(options);
    EXPECT_EQ(bytes, e.bytes);
    EXPECT_FALSE(contains(bytes, "secret"));

    ZynOption back = loaded<ZynOption>(bytes);
    EXPECT_EQ(back.proxies[0].passwd, "secret0");
    EXPECT_EQ(back.proxies[1].host, "http");
    EXPECT_EQ(back.proxies[1].port, 8080);
    EXPECT_EQ(back.skin, "blue");
    EXPECT_EQ(back.idleMinutes, 10u);

    // The record here stops after the flags. Load keeps their low 18 bits, so all-ones reads as
    // 0x3FFFF.
    EXPECT_EQ(loaded<ZynOption>(Expect().u32(0xFFFFFFFF).bytes).flags, 0x3FFFFu);
}

TEST(ZynOption, NewAccountDefaults) {
    ZynOption options;
    // Sound paths are built under the sound folder of the directory passed in.
    options.setAccountDefaults("/opt/talvo");
    EXPECT_EQ(options.flags, uint32_t(OPT_ALWAYS_ON_TOP | OPT_TASKBAR_STYLE | OPT_ONLINE_NOTIFY |
                                      OPT_AUTO_DETECT_NET | OPT_TRAY_ICON | OPT_USE_HOTKEY |
                                      OPT_DEFAULT_HOTKEY | OPT_SOUND));
    // The same default flags as a number, the value the layout test above stores.
    EXPECT_EQ(options.flags, 0x2C2Fu);
    EXPECT_EQ(options.idleAction, STATUS_AWAY);
    EXPECT_EQ(options.idleMinutes, 10u);
    EXPECT_EQ(options.sounds[SOUND_ONLINE], "/opt/talvo/sound/global.wav");
    EXPECT_EQ(options.sounds[SOUND_MSG], "/opt/talvo/sound/msg.wav");
    EXPECT_EQ(options.sounds[SOUND_SYSMSG], "/opt/talvo/sound/system.wav");
    EXPECT_EQ(options.sounds[SOUND_FOLDER], "/opt/talvo/sound/folder.wav");
}

TEST(ZynOption, SoundChoice) {
    ZynOption options;
    options.flags = OPT_SOUND;
    for (int i = 0; i < 4; ++i) options.sounds[i] = "opt" + std::to_string(i);
    ZynContact own;
    own.flags = CF_OWN_SOUNDS;
    own.sounds[0] = "own0";
    own.sounds[1] = "own1";
    ZynContact ownEmpty;
    ownEmpty.flags = CF_OWN_SOUNDS;
    ZynContact notOwn;
    notOwn.sounds[0] = "own0";
    struct Case {
        const char *name;
        uint32_t flags;
        int event;
        const ZynContact *contact;
        const char *played;  // nullptr: nothing
    };
    // A contact's own sound plays only with CF_OWN_SOUNDS set, a non-empty file and an online or
    // message event. Otherwise the option's sound for that event plays. Nothing plays with
    // OPT_SOUND clear or an event outside 0 to 3.
    const Case cases[] = {
        {"no contact", OPT_SOUND, SOUND_MSG, nullptr, "opt1"},
        {"own online", OPT_SOUND, SOUND_ONLINE, &own, "own0"},
        {"own message", OPT_SOUND, SOUND_MSG, &own, "own1"},
        {"own, system event", OPT_SOUND, SOUND_SYSMSG, &own, "opt2"},
        {"own, folder event", OPT_SOUND, SOUND_FOLDER, &own, "opt3"},
        {"own but empty", OPT_SOUND, SOUND_ONLINE, &ownEmpty, "opt0"},
        {"files but no flag", OPT_SOUND, SOUND_ONLINE, &notOwn, "opt0"},
        {"sounds off", 0, SOUND_MSG, &own, nullptr},
        {"unknown event", OPT_SOUND, 4, nullptr, nullptr},
        {"negative event", OPT_SOUND, -1, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        // A new player for each case, so played lists only that case's sound.
        FakeSoundPlayer player;
        options.flags = c.flags;
        options.playSound(c.event, c.contact);
        if (c.played)
            EXPECT_EQ(player.played, std::vector<std::string>{c.played}) << c.name;
        else
            EXPECT_TRUE(player.played.empty()) << c.name;
    }
}

TEST(ZynOption, PlaySoundFileReportsHowItWent) {
    FakeSoundPlayer player;
    ZynOption options;
    EXPECT_EQ(options.playSoundFile("a.wav"), SoundOutcome::Started);
    player.outcome = SoundOutcome::NoDevice;
    EXPECT_EQ(options.playSoundFile("b.wav"), SoundOutcome::NoDevice);
    // With NoDevice reported, the file was still handed to the player, and the outcome went back
    // to the caller.
    EXPECT_EQ(player.played, (std::vector<std::string>{"a.wav", "b.wav"}));
}

TEST(Records, TooLongTextIsLeftOutAndTheRestStillStored) {
    ZynContact tooLong, without;
    tooLong.greeting = without.greeting = "hi";
    tooLong.description = std::string(5000, 'x');
    // Expected bytes come from a contact whose description is empty. The overlong description must
    // leave exactly that field out.
    Bytes expected = saved(without);
    // Behind the empty description: flags 4, greeting 5, two empty sounds 3 each.
    auto description = expected.end() - 18;
    ASSERT_EQ(Bytes(description, description + 3), (Bytes{0x01, 0x00, 0x00}));
    // With those three bytes removed, the fields after the description must still be present and
    // unchanged.
    expected.erase(description, description + 3);
    EXPECT_EQ(saved(tooLong), expected);
}

}  // namespace
