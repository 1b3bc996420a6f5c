/*
 * Helpers for the conversation transcript and the text controls: the header line over each
 * message, the sender's nickname found through the link, conversion between the controls' and the
 * messages' line ends, and clickable links in a text. The functions share no state. findLinks
 * gives ranges in the text it is given, and linkTarget turns the text of one such range into what
 * is opened.
 */
#include "ui/widgets/transcript_model.h"

#include <cctype>
#include <cstring>

#include "core/group.h"
#include "core/link.h"
#include "core/records.h"

wxString transcriptHeader(const wxString &name, time_t when) {
    struct tm local {};
    localtime_r(&when, &local);
    char clock[16];
    // The eight characters of the time and the closing zero fit in the 16-byte buffer.
    strftime(clock, sizeof clock, "%H:%M:%S", &local);
    return name + " (" + wxString::FromAscii(clock) + "): \r\n";
}

std::string senderNick(const ZynLink &link, const ZynMsg &msg) {
    // A message without the incoming flag was sent by the user, so the user's own nickname is used
    // whatever the link knows of the other side.
    if (!(msg.flags & MSG_FLAG_INCOMING)) return link.myInfo.nick;
    // A group message names the member by the sender's number; a missing group or member gives an
    // empty name.
    if (msg.groupId != 0) {
        const ZynGroup *group = link.findGroup(msg.groupId);
        if (!group) return std::string();
        const GroupMember *member = group->getMember(group->getMemberIndex(msg.qid.uin));
        return member ? member->nick : std::string();
    }
    const ZynContact *contact = link.findContact(msg.qid, -1);
    return contact ? contact->nick : std::string();
}

wxString toControlLineEnds(const wxString &text) {
    wxString out;
    out.reserve(text.length());
    for (size_t i = 0; i < text.length(); ++i) {
        wxUniChar c = text[i];
        if (c == '\r') {
            out += '\n';
            // A CR LF pair becomes one LF and a lone CR also becomes LF, so "a\r\nb\rc" gives
            // "a\nb\nc".
            if (i + 1 < text.length() && text[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

wxString toMessageLineEnds(const wxString &text) {
    wxString out;
    out.reserve(text.length() + 16);
    for (wxUniChar c : text) {
        // Every LF gets a CR before it, so control text, which holds LF only, comes out with CR
        // LF.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

namespace {

const char *const kLinkPrefixes[] = {
    "http:",   "https:",  "ftp:",  "mailto:",   "file:",  "news:", "nntp:",
    "telnet:", "gopher:", "wais:", "prospero:", "notes:", "www.",
};

bool endsLink(wxUniChar c) {
    return !c.IsAscii() || c <= ' ' || c == 0x7F || c == '"' || c == '<' || c == '>';
}

bool isWordChar(wxUniChar c) {
    if (!c.IsAscii()) return false;
    char ascii = static_cast<char>(c.GetValue());
    return std::isalnum(static_cast<unsigned char>(ascii)) || ascii == '_';
}

// The length of the link prefix at text[pos], or 0.
size_t prefixAt(const wxString &text, size_t pos) {
    for (const char *prefix : kLinkPrefixes) {
        size_t length = strlen(prefix);
        if (pos + length <= text.length() && text.substr(pos, length).Lower() == prefix)
            return length;
    }
    return 0;
}

}  // namespace

std::vector<LinkRange> findLinks(const wxString &text) {
    std::vector<LinkRange> links;
    size_t i = 0;
    while (i < text.length()) {
        size_t prefix = (i == 0 || !isWordChar(text[i - 1])) ? prefixAt(text, i) : 0;
        if (prefix == 0) {
            ++i;
            continue;
        }
        size_t end = i + prefix;
        while (end < text.length() && !endsLink(text[end])) ++end;
        if (end > i + prefix) {
            links.push_back({i, end - i});
        }
        i = end;
    }
    return links;
}

wxString linkTarget(const wxString &linkText) {
    if (linkText.Lower().StartsWith("www.")) return "http://" + linkText;
    return linkText;
}
