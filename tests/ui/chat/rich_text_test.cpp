/*
 * Drives a real CRichMsgView in a shown frame and checks it only through its public calls. Face
 * codes typed as text must become one picture each and read back unchanged, and insertion must
 * replace the selection. Messages must survive the code-page round trip, link clicks must pass
 * through the link opener, appended messages must get a header and line ends, the character limit
 * must hold, and the end must stay in view. SetUp gives each test a fresh frame and view, and face
 * images are loaded once, before the first view is built.
 */
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <vector>

#include "core/records.h"
#include "platform/gui/link_opener.h"
#include "platform/gui/text_codec.h"
#include "tests/ui/harness.h"
#include "ui/app/zyn_app.h"
#include "ui/chat/emotion_codes_model.h"
#include "ui/chat/rich_msg_view.h"

namespace {

// Reads the literals as UTF-8 whatever the locale is, so the Chinese text in these tests converts
// the same way everywhere.
wxString utf8(const char *text) {
    return wxString::FromUTF8(text);
}

// Records every link the control asks to open, allowed or not, so a refusal is seen
// to happen before the opener.
class RecordingOpener : public LinkOpener {
public:
    // Registers in the constructor and unregisters with nullptr in the destructor, so the hook
    // lives exactly as long as the object on the test's stack.
    RecordingOpener() { setLinkOpener(this); }
    ~RecordingOpener() override { setLinkOpener(nullptr); }
    bool open(const wxString &link) override {
        asked.push_back(link);
        // Always reports success, so any refusal a test sees comes from the view, not from the
        // opener.
        return true;
    }
    std::vector<wxString> asked;
};

class RichTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Loads the face pictures only while the app has none yet, so later tests reuse them;
        // programDir is pointed at the built program folder first.
        if (!theApp->EmoticonList()) {
            theApp->programDir = builtProgramDir();
            theApp->LoadFaceImages();
        }
        frame =
            new wxFrame(nullptr, wxID_ANY, utf8("聊天记录"), wxDefaultPosition, wxSize(420, 360));
        view = new CRichMsgView(frame, 1001);
        auto *sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(view, 1, wxEXPAND);
        frame->SetSizer(sizer);
        // Showing the frame and pumping lets layout and pending events settle before any test
        // touches the view.
        frame->Show();
        pumpPending();
    }
    void TearDown() override {
        // Destroy only schedules deletion, so the pump is needed for frame and view to be gone
        // before the next SetUp.
        frame->Destroy();
        pumpPending();
    }

    wxFrame *frame = nullptr;
    CRichMsgView *view = nullptr;
};

}  // namespace

// Covers codes at either end, adjacent codes, a slash before a code, a truncated code, Chinese
// around codes, an empty text and a CR LF.
TEST_F(RichTextTest, TextWithCodesReadsBackAsItWasInserted) {
    const char *texts[] = {
        "x你/:)",    "/:)",      "/:)hello",
        "hello/:)",  "/:O/<11>", "/:-/:)",
        "//:)",      "a/b / /:", "中文/<OK>中文/:D 结束",
        "/<QQ>/<Q>", "",         "two\r\nlines/:P",
    };
    for (const char *text : texts) {
        view->setText(utf8(text));
        EXPECT_EQ(view->getTextWithCodes(), utf8(text)) << text;
    }
    wxString all;
    // Every code in order, read back whole, shows that no code is taken for the prefix of another.
    for (int i = 0; i < kEmotionCodeCount; ++i) all += emotionCode(i);
    view->setText(all);
    EXPECT_EQ(view->GetTextLength(), kEmotionCodeCount);  // one picture for each code
    EXPECT_EQ(view->getTextWithCodes(), all);
}

// A picture counts as one position: "a/:)b" is 1 + 1 + 1 = 3, while "/<Q>" is not a code and stays
// four characters.
TEST_F(RichTextTest, CodesBecomeOnePictureEach) {
    view->setText(utf8("a/:)b"));
    EXPECT_EQ(view->GetTextLength(), 3);
    view->setText(utf8("/:-/:)"));  // code 1, then ":)" as text
    EXPECT_EQ(view->GetTextLength(), 3);
    view->setText(utf8("/:O/<11>"));
    EXPECT_EQ(view->GetTextLength(), 2);
    view->setText(utf8("/<Q>"));
    EXPECT_EQ(view->GetTextLength(), 4);
}

// Selecting 2 to 4 covers "cd"; the code replaces it as one picture, so the caret ends at 2 + 1 =
// 3, not after three code characters.
TEST_F(RichTextTest, InsertedAtTheSelectionReplacingIt) {
    view->setText("abcdef");
    view->SelectRange(2, 4);
    view->insertText("/:D");
    EXPECT_EQ(view->getTextWithCodes(), "ab/:Def");
    EXPECT_EQ(view->GetCaret(), 3);
}

TEST_F(RichTextTest, AMessageTheCodePageLacksIsKeptNotEmptied) {
    // The emoji has no form in the message code page, yet getMessageText must give bytes that
    // textFromGbk turns back into exactly what was typed.
    wxString typed = utf8("笑\U0001F600 ok /:)");
    view->setText(typed);
    std::string bytes = view->getMessageText();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(textFromGbk(bytes), typed);
}

TEST_F(RichTextTest, ClickedLinksOpenOnlyWebAndPlainMailLinks) {
    RecordingOpener opener;
    view->SetAutoURLDetect(true);
    view->setText(
        utf8("看 http://a.example/x 和 file:///etc/passwd 和 mailto:a@b.example?attach=/x "
             "和 mailto:a@b.example?subject=hi www.c.example"));
    wxString text = view->getTextWithCodes();
    // Clicks two positions into each link; OnLink is true for any position inside a detected link,
    // whether or not the opener is called.
    auto clickOn = [&](const char *link) { return view->OnLink(text.find(link) + 2); };
    EXPECT_TRUE(clickOn("http://a"));
    EXPECT_TRUE(clickOn("file:"));  // a link, handled, refused
    EXPECT_TRUE(clickOn("mailto:a@b.example?attach"));
    EXPECT_TRUE(clickOn("mailto:a@b.example?subject"));
    EXPECT_TRUE(clickOn("www.c"));
    EXPECT_FALSE(view->OnLink(0));  // no link there
    std::vector<wxString> expected = {"http://a.example/x", "mailto:a@b.example?subject=hi",
                                      "http://www.c.example"};
    EXPECT_EQ(opener.asked, expected);

    // A second view never given SetAutoURLDetect; the unchanged asked count shows nothing reached
    // the opener.
    CRichMsgView plain(frame, 1002);
    plain.setText("http://a.example/x");
    EXPECT_FALSE(plain.OnLink(3));  // detection is off unless asked for
    EXPECT_EQ(opener.asked.size(), expected.size());
}

TEST_F(RichTextTest, AppendedMessagesHaveHeaderBodyRelayNoteAndLineEnd) {
    // UTC makes the header time formatted from msg.when the same on every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    ZynMsg msg;
    // Incoming and relayed: header, body, relay note, each ending in CR LF; the second message,
    // with flags 0, gets no note.
    msg.flags = MSG_FLAG_INCOMING | MSG_FLAG_RELAYED;
    msg.when = 1577887389;  // 14:03:09
    msg.text = "hi";
    view->appendMsg(msg, kRecvMsgColour, wxString("Bob"));
    EXPECT_EQ(view->getTextWithCodes(), utf8("Bob (14:03:09): \r\nhi\r\n(通过服务器中转)\r\n"));
    msg.flags = 0;
    // msg.text holds code-page bytes, so the Chinese and the code are converted before appending
    // and read back as typed.
    msg.text = textToGbk(utf8("好/:)"));
    view->appendMsg(msg, kSentMsgColour, utf8("我"));
    EXPECT_EQ(view->getTextWithCodes(),
              utf8("Bob (14:03:09): \r\nhi\r\n(通过服务器中转)\r\n我 (14:03:09): \r\n好/:)\r\n"));
}

TEST_F(RichTextTest, TheLimitHoldsForPastesAndPictures) {
    // With 450 allowed, 440 letters plus one picture use 441, leaving 9; the paste of "中" and 30
    // letters is cut to "中" and 8 letters.
    view->SetLimitChars(450);
    view->setText(wxString('a', 440) + "/:)");
    EXPECT_EQ(view->GetTextLength(), 441);
    if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(wxString(utf8("中")) + wxString('b', 30)));
        wxTheClipboard->Close();
    }
    view->SetFocus();
    view->SetInsertionPointEnd();
    view->Paste();
    // The paste may take effect only as events run, so the test waits for the length to grow.
    pumpUntil([&] { return view->GetTextLength() > 441; });
    EXPECT_EQ(view->GetTextLength(), 450);
    EXPECT_EQ(view->getTextWithCodes(), wxString('a', 440) + "/:)" + utf8("中") + wxString('b', 8));
    // At the limit a picture is refused too.
    view->insertEmotion(3);  // full: nothing more goes in
    EXPECT_EQ(view->GetTextLength(), 450);
    view->SetLimitChars(0);
}

// Three messages with different fonts and styles; the third reuses the incoming one with the
// relayed flag and fontSize 0, and only the saved shot's path is checked.
TEST_F(RichTextTest, TranscriptScreenshot) {
    setenv("TZ", "UTC", 1);
    tzset();
    view->SetAutoURLDetect(true);
    ZynMsg in;
    in.flags = MSG_FLAG_INCOMING;
    in.when = 1577887389;
    in.text = textToGbk(utf8("你好/:)，看看这个 http://talvo.example/a 吧/<OK>"));
    in.fontName = textToGbk(utf8("WenQuanYi Micro Hei"));
    in.fontSize = 14;
    in.fontColor = 0x0000C0;
    in.fontStyle = 1;
    view->appendMsg(in, kRecvMsgColour, utf8("小明"));
    ZynMsg out;
    out.when = 1577887400;
    out.text = textToGbk(utf8("收到/:D/<L>\r\n第二行，斜体下划线"));
    out.fontName = "DejaVu Serif";
    out.fontSize = 11;
    out.fontColor = 0x008000;
    out.fontStyle = 2 | 4;
    view->appendMsg(out, kSentMsgColour, utf8("我"));
    in.flags |= MSG_FLAG_RELAYED;
    in.text = textToGbk(utf8("没有字体信息的消息 /:O/:-//:*"));
    in.fontSize = 0;
    view->appendMsg(in, kHistoryMsgColour, utf8("小明"));
    // A condition that never holds turns the pump into a 300 ms delay, so painting finishes before
    // the shot.
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(saveWindowShot(frame, "chat_transcript").empty());
}

// Uses real mouse events rather than OnLink: the pointer goes 30 by 8 pixels into the view, onto
// the first line's link.
TEST_F(RichTextTest, ALeftClickOnALinkOpensIt) {
    RecordingOpener opener;
    view->SetAutoURLDetect(true);
    view->setText("http://click.example/page");
    pumpUntil([] { return false; }, std::chrono::milliseconds(100));
    wxUIActionSimulator simulator;
    simulator.MouseMove(view->GetScreenRect().GetPosition() + wxPoint(30, 8));
    pumpPending();
    simulator.MouseClick(wxMOUSE_BTN_LEFT);
    EXPECT_TRUE(pumpUntil([&] { return !opener.asked.empty(); }));
    std::vector<wxString> expected = {"http://click.example/page"};
    EXPECT_EQ(opener.asked, expected);
}

TEST_F(RichTextTest, AppendingScrollsOnlyAsFarAsTheEnd) {
    ZynMsg msg;
    msg.text = "hi";
    view->appendMsg(msg, kSentMsgColour, wxString("me"));
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    // The first line's position while everything fits; it must later move up.
    int top = view->PositionToCoords(0).y;
    EXPECT_GE(top, 0);  // the end was visible: nothing scrolled
    for (int i = 0; i < 40; ++i) view->appendMsg(msg, kSentMsgColour, wxString("me"));
    // True when the last position lies inside the client area.
    auto endShown = [&] {
        wxPoint end = view->PositionToCoords(view->GetLastPosition());
        return end.y >= 0 && end.y < view->GetClientSize().y;
    };
    // The first lines scroll away; the end stays in view.
    EXPECT_TRUE(pumpUntil([&] { return view->PositionToCoords(0).y < top && endShown(); }));
}
