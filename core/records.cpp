/*
 * Writes and reads the stored records field by field, so each load must read the same fields in
 * the same order as its save. Passwords pass through data protection on the way in and out.
 * Messages also have a text form for the wire, checked by a round trip, and options choose and
 * play the sound for an event.
 */
#include "core/records.h"

#include "core/gbk_text.h"
#include "platform/data_protection.h"
#include "platform/sound.h"

namespace {

// The stored form of a secret. One that cannot be protected leaves the record
// unstorable rather than stored without it; the empty secret stays empty.
void writeSecret(DBOutStream &out, const std::string &secret) {
    std::string stored = dataProtection().protect(secret);
    if (stored.empty() && !secret.empty()) out.markUnstorable();
    out.writeString(stored);
}

}  // namespace

void ZynInfo::save(DBOutStream &out) const {
    writeProfile(out, *this);
}

void ZynInfo::load(DBInStream &in) {
    readProfile(in, *this);
}

void ZynUser::save(DBOutStream &out) const {
    ZynInfo::save(out);
    // The password follows the profile, and load reads it back in the same place.
    writeSecret(out, passwd);
    out.writeU8(auth);
}

void ZynUser::load(DBInStream &in) {
    ZynInfo::load(in);
    std::string stored;
    // The password's stored form is read first and unprotected afterwards; auth follows it in the
    // stream.
    in.readString(stored).readU8(auth);
    passwd = dataProtection().unprotect(stored);
}

void ZynContact::save(DBOutStream &out) const {
    ZynInfo::save(out);
    out.writeU32(flags).writeString(greeting).writeString(sounds[0]).writeString(sounds[1]);
}

void ZynContact::load(DBInStream &in) {
    ZynInfo::load(in);
    in.readU32(flags).readString(greeting).readString(sounds[0]).readString(sounds[1]);
    // Flags outside kStoredFlagsMask are dropped on every load, whatever the file holds.
    flags &= kStoredFlagsMask;
}

void ZynMsg::save(DBOutStream &out) const {
    // type is written first because load needs it to know whether the font fields follow.
    out.writeU8(type).writeU8(flags).writeU32(qid.uin).writeString(qid.domain).writeU32(when);
    out.writeString(text);
    if (type == MSG_TEXT)
        out.writeString(fontName).writeU8(fontSize).writeU32(fontColor).writeU8(fontStyle);
}

void ZynMsg::load(DBInStream &in) {
    in.readU8(type).readU8(flags).readU32(qid.uin).readString(qid.domain).readU32(when);
    in.readString(text);
    if (type == MSG_TEXT)
        in.readString(fontName).readU8(fontSize).readU32(fontColor).readU8(fontStyle);
}

bool ZynMsg::isSysMsg() const {
    if (qid.uin == SYSTEM_UIN && qid.domain.empty()) return true;
    return type == MSG_AUTH_ACCEPTED || type == MSG_AUTH_REQUEST || type == MSG_AUTH_REJECTED ||
           type == MSG_ADDED;
}

void ZynMsg::encodeText(TextOutStream &out) const {
    out.writeString(text);
    if (type == MSG_TEXT)
        out.writeString(fontName).writeU32(fontSize).writeU32(fontColor).writeU32(fontStyle);
}

void ZynMsg::decodeText(std::string_view received) {
    if (type != MSG_TEXT) {
        // Only the bytes a C string would hold: the wire's texts end at their zero.
        text.assign(received.substr(0, received.find('\0')));
        return;
    }
    TextInStream in(received.data(), received.size());
    // A text message's received bytes hold the text and the font fields in sequence.
    in.readString(text).readString(fontName).readU8(fontSize).readU32(fontColor).readU8(fontStyle);
}

std::string boundMessageText(const std::string &text) {
    // A text of kCapacity bytes or more is cut by cutGbk with a limit of kCapacity - 1; shorter
    // texts pass unchanged.
    return text.size() < TextOutStream::kCapacity ? text
                                                  : cutGbk(text, TextOutStream::kCapacity - 1);
}

std::string encodeTextForm(const ZynMsg &msg) {
    TextOutStream form;
    msg.encodeText(form);
    return form.text();
}

// Sends the message through its text form and back, and is true only when every field returns
// equal. A message that the wire would alter can be caught before it is sent.
bool fitsTextForm(const ZynMsg &msg) {
    ZynMsg back;
    back.type = msg.type;
    back.decodeText(encodeTextForm(msg));
    return back.text == msg.text && back.fontName == msg.fontName &&
           back.fontSize == msg.fontSize && back.fontColor == msg.fontColor &&
           back.fontStyle == msg.fontStyle;
}

void ProxyInfo::save(DBOutStream &out) const {
    out.writeString(host).writeU16(port).writeString(user);
    writeSecret(out, passwd);
    out.writeU8(resolve);
}

void ProxyInfo::load(DBInStream &in) {
    std::string stored;
    // The password's stored form sits between user and resolve, matching the order save writes.
    in.readString(host).readU16(port).readString(user).readString(stored).readU8(resolve);
    passwd = dataProtection().unprotect(stored);
}

void ZynOption::save(DBOutStream &out) const {
    out.writeU32(flags).writeU32(hotKey);
    for (const auto &sound : sounds) out.writeString(sound);
    out.writeString(host).writeU16(port).writeString(autoReply).writeString(quickReply);
    out.writeU32(idleAction).writeU32(idleMinutes).writeString(skin).writeU8(proxyType);
    for (const auto &proxy : proxies) proxy.save(out);
}

void ZynOption::load(DBInStream &in) {
    in.readU32(flags).readU32(hotKey);
    // The mask is applied before the rest is read, so unknown flag bits are dropped.
    flags &= kStoredFlagsMask;
    for (auto &sound : sounds) in.readString(sound);
    in.readString(host).readU16(port).readString(autoReply).readString(quickReply);
    in.readU32(idleAction).readU32(idleMinutes).readString(skin).readU8(proxyType);
    // Each stored proxy is read in array order, as save wrote them.
    for (auto &proxy : proxies) proxy.load(in);
}

void ZynOption::setAccountDefaults(const std::string &programFolder) {
    flags = kNewAccountFlags;
    idleAction = STATUS_AWAY;
    idleMinutes = 10;
    const char *files[] = {"global.wav", "msg.wav", "system.wav", "folder.wav"};
    // Each event from SOUND_ONLINE to SOUND_FOLDER takes the file at its own index, inside the
    // sound subfolder of the program folder.
    for (int event = SOUND_ONLINE; event <= SOUND_FOLDER; ++event)
        sounds[event] = programFolder + "/sound/" + files[event];
}

void ZynOption::playSound(int event, const ZynContact *contact) const {
    // Out-of-range events, or sound switched off, play nothing.
    if (event < SOUND_ONLINE || event > SOUND_FOLDER || !(flags & OPT_SOUND)) return;
    // A contact's own sound replaces the default only for events up to SOUND_MSG, when
    // CF_OWN_SOUNDS is set and that sound is not empty.
    if (contact && (contact->flags & CF_OWN_SOUNDS) && event <= SOUND_MSG &&
        !contact->sounds[event].empty()) {
        playSoundFile(contact->sounds[event]);
        return;
    }
    // The outcome of playSoundFile is not looked at here.
    playSoundFile(sounds[event]);
}

SoundOutcome ZynOption::playSoundFile(const std::string &file) const {
    return soundPlayer().play(file);
}
