/*
 * Tests the desktop seams one at a time: which links may be opened, the byte order of colour
 * references, host lookups answered on the event loop, window and modal slots that act only once
 * installed, the screen size with a fake override, the fake choosers and link recorder, and the
 * real message box. Fakes take effect as they are constructed, and the FakeScreen case shows the
 * real service returning once the fake goes out of scope.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/statbmp.h>

#include <functional>
#include <optional>

#include "platform/gui/colorref.h"
#include "platform/gui/host_lookup.h"
#include "platform/gui/link_opener.h"
#include "platform/gui/message_box.h"
#include "platform/gui/screen.h"
#include "platform/gui/window_slot.h"
#include "tests/support/fake_choosers.h"
#include "tests/support/fake_link_opener.h"
#include "tests/support/fake_resolver.h"
#include "tests/support/fake_screen.h"
#include "tests/ui/harness.h"

// Only http, https, ftp and mailto pass, in any case; a leading space, a line break, an inner
// space or an empty host fails. A mailto needs a single nonempty address and may carry only
// subject and body, each once and with a value.
TEST(LinkOpener, OpensOnlyWebAndMailLinks) {
    struct Case {
        const char *link;
        bool allowed;
        // clang-format off
    } cases[] = {
        {"http://example.org/", true},       {"HTTPS://example.org/a?b=c", true},
        {"ftp://files.example.org/x", true}, {"mailto:someone@example.org", true},
        {"file:///etc/passwd", false},       {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},           {"http://", false},
        {" http://example.org", false},      {"http://example.org/\n--help", false},
        {"http://exa mple.org", false},      {"httpx://example.org", false},
        {"MAILTO:a.b+c@mail.example.org", true},
        {"mailto:a@example.org?subject=hi&body=see%20you", true},
        {"mailto:a@example.org?BODY=x", true},
        {"mailto:a@example.org?attach=/home/u/.ssh/id_rsa", false},
        {"mailto:a@example.org?subject=a&cc=b@example.org", false},
        {"mailto:a@example.org?subject=a&subject=b", false},
        {"mailto:a@example.org,b@example.org", false},
        {"mailto:?to=a@example.org", false},
        {"mailto:a@example.org?body", false},
        {"mailto:@example.org", false},
    };
    // clang-format on
    for (const Case &c : cases) EXPECT_EQ(isOpenableLink(c.link), c.allowed) << c.link;

    // An installed opener's answer is passed back as it is.
    struct Refusing : LinkOpener {
        bool open(const wxString &) override { return false; }
    } refusing;
    setLinkOpener(&refusing);
    EXPECT_FALSE(linkOpener().open("http://example.org"));
    setLinkOpener(nullptr);
    EXPECT_FALSE(linkOpener().open("file:///etc/passwd"));  // refused before any program runs
}

TEST(ColorRef, KeepsRedInTheLowByte) {
    // Red goes in the low byte, green in the next and blue in the third: 0x12, 0x34, 0x56 gives
    // 0x00563412.
    EXPECT_EQ(makeColorRef(0x12, 0x34, 0x56), 0x00563412u);
    EXPECT_EQ(colourFromRef(0x0080FF), wxColour(255, 128, 0));
    EXPECT_EQ(colourFromRef(0xFF000000u | 0xFF0000), wxColour(0, 0, 255));  // top byte ignored
    EXPECT_EQ(colourToRef(wxColour(1, 2, 3)), 0x00030201u);
}

// Only the answer to the latest start reaches the callback, on the event loop: a new start makes
// earlier ones stale, and cancel drops the pending one.
TEST(HostLookup, AnswersOnTheUiThreadAndDropsStaleAnswers) {
    FakeResolver resolver;
    resolver.addresses["server.example"] = 0x7F000001;
    std::vector<std::optional<uint32_t>> answers;
    AsyncHostLookup lookup(
        [&answers](std::optional<uint32_t> address) { answers.push_back(address); });

    lookup.start("unknown.example");
    // start returns a nonzero number for the request.
    uint64_t second = lookup.start("server.example");  // the first is stale now
    EXPECT_GT(second, 0u);
    EXPECT_TRUE(lookup.pending());
    ASSERT_TRUE(pumpUntil([&answers] { return !answers.empty(); }));
    // A further 100 ms shows the stale lookup never answers late.
    pumpUntil([] { return false; }, std::chrono::milliseconds(100));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::optional<uint32_t>(0x7F000001));
    EXPECT_FALSE(lookup.pending());

    lookup.start("unknown.example");
    ASSERT_TRUE(pumpUntil([&answers] { return answers.size() == 2; }));
    // A name the resolver does not know answers with nullopt.
    EXPECT_EQ(answers[1], std::nullopt);

    lookup.start("server.example");
    lookup.cancel();
    // Nothing arrives within 200 ms of cancel.
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(answers.size(), 2u);
}

// Once the lookup is destroyed its callback never runs, so the callback may capture state that
// dies with the owner.
TEST(HostLookup, AnAnswerAfterTheOwnerWentIsDropped) {
    FakeResolver resolver;
    resolver.addresses["server.example"] = 1;
    bool answered = false;
    {
        AsyncHostLookup lookup([&answered](std::optional<uint32_t>) { answered = true; });
        lookup.start("server.example");
    }
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_FALSE(answered);
}

TEST(WindowSlot, OpensNothingUntilACreatorIsInstalled) {
    WindowSlot<int> slot("send window");
    EXPECT_FALSE(slot.installed());
    // Until a creator is installed, open returns nullptr and calls nothing.
    EXPECT_EQ(slot.open(5), nullptr);
    int asked = 0;
    // The creator receives the argument given to open.
    slot.install([&asked](int contact) -> wxWindow * {
        asked = contact;
        return nullptr;
    });
    EXPECT_TRUE(slot.installed());
    slot.open(7);
    EXPECT_EQ(asked, 7);
}

TEST(ModalSlot, AnswersNotAcceptedUntilARunnerIsInstalled) {
    ModalSlot<int> slot("options sheet");
    // Without a runner run returns false; afterwards it returns whatever the runner answers.
    EXPECT_FALSE(slot.run(1));
    int asked = -1;
    slot.install([&asked](int page) {
        asked = page;
        return true;
    });
    EXPECT_TRUE(slot.run(1));
    EXPECT_EQ(asked, 1);
}

TEST(Screen, ReportsTheDisplayUnlessATestChoosesOne) {
    // The test display is 1280 by 1024, and its work area lies inside it.
    EXPECT_EQ(screen().size(), wxSize(1280, 1024));  // the test display
    EXPECT_TRUE(wxRect(screen().size()).Contains(screen().workArea()));
    {
        // While FakeScreen lives, screen() reports its size and work area; after the scope the
        // real display is back.
        FakeScreen fake(wxSize(800, 600), wxRect(0, 0, 800, 570));
        EXPECT_EQ(screen().workArea(), wxRect(0, 0, 800, 570));
    }
    EXPECT_EQ(screen().size(), wxSize(1280, 1024));
}

TEST(FakeServices, ScriptedChoosersAndTheLinkRecorderStandInForTheDesktop) {
    FakeChoosers choosers;
    // FakeChoosers answers from its queued colours in order and, once they run out, as if
    // cancelled.
    choosers.colours.push_back(wxColour(1, 2, 3));
    EXPECT_EQ(::choosers().chooseColour(nullptr, *wxBLACK), wxColour(1, 2, 3));
    EXPECT_EQ(::choosers().chooseColour(nullptr, *wxBLACK), std::nullopt);  // cancelled
    FileChoice save;
    save.save = true;
    // A file request with no scripted file answers nullopt, but the request is still recorded.
    EXPECT_EQ(::choosers().chooseFile(save), std::nullopt);
    EXPECT_TRUE(choosers.fileRequests.at(0).save);

    FakeLinkOpener links;
    EXPECT_TRUE(linkOpener().open("mailto:a@example.org"));
    // FakeLinkOpener refuses what isOpenableLink refuses and records only the links it opened.
    EXPECT_FALSE(linkOpener().open("file:///etc/passwd"));
    EXPECT_EQ(links.opened, std::vector<wxString>{"mailto:a@example.org"});
}

// The real box: the icon its type asks for, and the program's name as the title when
// it is given no caption.
TEST(MessageBox, ShowsItsIconAndTheProgramsNameWithoutACaption) {
    // With no box installed, messageBoxes() shows the real dialog.
    setMessageBoxes(nullptr);
    struct Seen {
        wxString title;
        bool icon = false;
    };
    for (const wxString &caption : {wxString(), wxString::FromUTF8("系统消息")}) {
        Seen seen;
        // look posts itself again with CallAfter until a modal dialog is up, then reads its title
        // and whether a child shows a bitmap, saves a picture and ends it with OK.
        std::function<void()> look = [&] {
            for (wxWindow *window : wxTopLevelWindows) {
                auto *box = dynamic_cast<wxDialog *>(window);
                if (!box || !box->IsModal()) continue;
                seen.title = box->GetTitle();
                for (wxWindow *child : box->GetChildren()) {
                    auto *picture = dynamic_cast<wxStaticBitmap *>(child);
                    if (picture && picture->GetBitmap().IsOk()) seen.icon = true;
                }
                saveWindowShot(box, caption.empty() ? "message_box_untitled" : "message_box");
                box->EndModal(wxID_OK);
                return;
            }
            wxTheApp->CallAfter(look);
        };
        // Posted before show, so it first runs inside the box's modal loop.
        wxTheApp->CallAfter(look);
        MessageBoxRequest request;
        request.text = wxString::FromUTF8("口令错误，请重新输入。");
        request.caption = caption;
        request.type = MB_OK | MB_ICONSTOP;
        EXPECT_EQ(messageBoxes().show(request), IDOK);
        EXPECT_TRUE(seen.icon);
        // With an empty caption the box takes the application's display name as its title.
        EXPECT_EQ(seen.title, caption.empty() ? wxTheApp->GetAppDisplayName() : caption);
        EXPECT_FALSE(seen.title.empty());
    }
}
