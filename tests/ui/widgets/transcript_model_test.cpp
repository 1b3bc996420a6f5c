/*
 * Tests the transcript helpers: a header made of a name and a local clock time, conversion between
 * the CR LF line ends of messages and the LF the text control uses, link finding in message text,
 * and the name shown as a message's sender. Links come back as start and length ranges, checked
 * here by joining the found substrings with a bar.
 */
#include "ui/widgets/transcript_model.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/group.h"
#include "core/link.h"
#include "core/records.h"
#include "tests/support/fake_link_ui.h"

namespace {

wxString utf8(const char *text) {
    return wxString::FromUTF8(text);
}

}  // namespace

TEST(Transcript, HeaderShowsNameAndLocalTime) {
    // tzset makes the new TZ apply to local time conversion, so the expected clock times hold on
    // any machine.
    setenv("TZ", "UTC", 1);
    tzset();
    // 2020-01-01 14:03:09 UTC
    EXPECT_EQ(transcriptHeader("Bob", 1577887389), "Bob (14:03:09): \r\n");
    EXPECT_EQ(transcriptHeader(utf8("小明"), 1577836800), utf8("小明 (00:00:00): \r\n"));
}

TEST(Transcript, LineEndsConvertBothWays) {
    // A lone CR and a lone LF each become one LF, while CR LF does not become two.
    EXPECT_EQ(toControlLineEnds("a\r\nb\rc\nd"), "a\nb\nc\nd");
    EXPECT_EQ(toMessageLineEnds("a\nb"), "a\r\nb");
    EXPECT_EQ(toMessageLineEnds(toControlLineEnds("x\r\ny")), "x\r\ny");
}

TEST(Transcript, LinksAreFoundWhateverTheScheme) {
    struct Case {
        const char *text;
        const char *links;  // found links joined by "|"
    } cases[] = {
        {"see http://a.example/x?y=1 now", "http://a.example/x?y=1"},
        {"HTTPS://A.EXAMPLE", "HTTPS://A.EXAMPLE"},
        {"file:///etc/passwd", "file:///etc/passwd"},
        {"mail mailto:a@b.example?attach=/x", "mailto:a@b.example?attach=/x"},
        {"www.example.com和你", "www.example.com"},
        {"ftp://f.example\nhttp://g.example", "ftp://f.example|http://g.example"},
        {"xhttp://a", ""},  // inside a word
        {"http: alone", ""},
        {"<http://q.example>", "http://q.example"},
        {"no links here", ""},
    };
    for (const Case &c : cases) {
        wxString text = utf8(c.text);
        wxString found;
        for (const LinkRange &link : findLinks(text)) {
            if (!found.empty()) found += "|";
            found += text.substr(link.start, link.length);
        }
        EXPECT_EQ(found, utf8(c.links)) << c.text;
    }
    EXPECT_EQ(linkTarget("www.example.com"), "http://www.example.com");
    EXPECT_EQ(linkTarget("file:///x"), "file:///x");
}

TEST(Transcript, SenderIsTheUserForSentMessagesElseTheContactOrMember) {
    FakeLinkUi ui;
    ZynLink link{ui};
    link.myInfo.nick = "me";
    auto contact = std::make_unique<ZynContact>();
    contact->qid = QID(20001);
    contact->nick = "Bob";
    link.contacts.push_back(std::move(contact));

    ZynMsg msg;
    msg.qid = QID(20001);
    // Without MSG_FLAG_INCOMING the message counts as sent, so the user's own nick is given even
    // though qid names Bob.
    EXPECT_EQ(senderNick(link, msg), "me");
    msg.flags = MSG_FLAG_INCOMING;
    EXPECT_EQ(senderNick(link, msg), "Bob");
    msg.qid = QID(20002);
    EXPECT_EQ(senderNick(link, msg), "");
    msg.groupId = 77;  // a group the user is not in
    EXPECT_EQ(senderNick(link, msg), "");
}
