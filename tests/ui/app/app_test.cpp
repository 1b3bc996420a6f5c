/*
 * Tests the application object through the global theApp: its start-up, its icon caches, its
 * per-account folders, pick lists read from data files, message texts and the exit command.
 * runStartUp points the home variable at a test program folder, swaps in a main-window step that
 * records what start-up had prepared by then, and runs InitInstance. The icon checks sample pixels
 * with centreOf, transparentAtCorner and sameIcon and compare them with the colours
 * TestProgramFolder gives each index. Tests that start up on their own folder end by calling
 * UseTestPictures, and several tests that need pictures call it before doing anything else.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/group.h"
#include "core/records.h"
#include "platform/gui/menu_ids.h"
#include "tests/support/fake_message_boxes.h"
#include "tests/ui/harness.h"
#include "tests/ui/program_folder.h"
#include "ui/app/zyn_app.h"

namespace {

wxColour centreOf(const wxIcon &icon) {
    wxBitmap bitmap;
    bitmap.CopyFromIcon(icon);
    wxImage image = bitmap.ConvertToImage();
    // Samples three quarters of the way across and down, not the exact middle; for a 32-pixel face
    // that is pixel (24, 24), the same point the link-bridge test reads from its PNG.
    int x = image.GetWidth() * 3 / 4;
    int y = image.GetHeight() * 3 / 4;
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Counts the icon as transparent at (0, 0) whether the converted image carries a mask or an alpha
// channel; an image with neither is always reported opaque.
bool transparentAtCorner(const wxIcon &icon) {
    wxBitmap bitmap;
    bitmap.CopyFromIcon(icon);
    wxImage image = bitmap.ConvertToImage();
    return (image.HasMask() && image.IsTransparent(0, 0)) ||
           (image.HasAlpha() && image.GetAlpha(0, 0) == 0);
}

// Runs the start-up on folder and reports what the main-window step saw.
struct StartUpRecord {
    bool reached = false;
    bool configExisted = false;
    bool mainIconRead = false;
    // Copied from missingFaces as the step starts, so a zero here shows that start-up read no face
    // before the step asked for one.
    size_t facesMissingBefore = 0;  // before the lists were asked for
    // The three counts stay at -1 when askForLists is false, so a list that was never asked for is
    // easy to tell apart from an empty one.
    int largeFaces = -1;
    int smallFaces = -1;
    int emoticons = -1;
};

// With askForLists the step asks for the three lists, which reads them whole.
bool runStartUp(const wxString &home, StartUpRecord &record, bool signInAnswer,
                bool askForLists = true) {
    // The folder reaches start-up only through kHomeVariable; setenv's last argument replaces any
    // value already set, and unsetenv afterwards keeps the override from leaking into later tests.
    setenv(kHomeVariable, home.utf8_str(), 1);
    // The real main-window step is saved and put back after InitInstance, so later start-ups and
    // other tests do not run this recording lambda.
    auto saved = theApp->startMainWindow;
    // The lambda captures record by reference; that is valid because InitInstance calls it before
    // runStartUp returns.
    theApp->startMainWindow = [&record, signInAnswer, askForLists] {
        record.reached = true;
        record.configExisted = wxFileName::DirExists(theApp->configDir);
        record.mainIconRead = theApp->mainIcon.IsOk() && !theApp->mainIcons.IsEmpty();
        record.facesMissingBefore = theApp->missingFaces.size();
        if (askForLists) {
            record.largeFaces = theApp->LargeFaceList()->GetImageCount();
            record.smallFaces = theApp->SmallFaceList()->GetImageCount();
            record.emoticons = theApp->EmoticonList()->GetImageCount();
        }
        // The step's return value stands in for the sign-in's answer; the first test shows that a
        // false answer makes InitInstance return false and a true one makes it return true.
        return signInAnswer;
    };
    bool result = theApp->InitInstance();
    theApp->startMainWindow = saved;
    unsetenv(kHomeVariable);
    return result;
}

// The same pixels and the same transparency.
bool sameIcon(const wxIcon &a, const wxIcon &b) {
    wxBitmap one, other;
    one.CopyFromIcon(a);
    other.CopyFromIcon(b);
    wxImage x = one.ConvertToImage(), y = other.ConvertToImage();
    // Returns early when size or mask/alpha presence differ, so the loop below can index both
    // images with the same coordinates.
    if (x.GetSize() != y.GetSize() || x.HasMask() != y.HasMask() || x.HasAlpha() != y.HasAlpha())
        return false;
    for (int row = 0; row < x.GetHeight(); ++row) {
        for (int column = 0; column < x.GetWidth(); ++column) {
            if (x.GetRed(column, row) != y.GetRed(column, row) ||
                x.GetGreen(column, row) != y.GetGreen(column, row) ||
                x.GetBlue(column, row) != y.GetBlue(column, row) ||
                x.IsTransparent(column, row) != y.IsTransparent(column, row)) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

TEST(AppStartUp, TakesTheFolderOverrideMakesConfigAndOffersEveryListToTheMainWindow) {
    TestProgramFolder folder;
    StartUpRecord record;
    // False is passed as the sign-in's answer, so InitInstance must report failure even though
    // every earlier step succeeded.
    EXPECT_FALSE(runStartUp(folder.path(), record, false));  // the sign-in's answer ends it
    EXPECT_EQ(theApp->programDir, folder.path());
    EXPECT_EQ(theApp->configDir, folder.path() + "config/");
    EXPECT_TRUE(record.reached);
    EXPECT_TRUE(record.configExisted);
    EXPECT_TRUE(record.mainIconRead);
    // The small list holds two more images than the large one; the IconCaches tests find the
    // system-message and folder icons at small indices 255 and 256.
    EXPECT_EQ(record.largeFaces, 255);
    EXPECT_EQ(record.smallFaces, 257);
    EXPECT_EQ(record.emoticons, 50);
    EXPECT_TRUE(theApp->missingFaces.empty());

    // Start-up is run a second time on the same folder, this time with a true answer.
    StartUpRecord again;
    EXPECT_TRUE(runStartUp(folder.path(), again, true));
    EXPECT_EQ(again.largeFaces, 255);  // a second start-up starts over, it does not add
    UseTestPictures();
}

#if defined(TALVO_FIXTURE_DIR)
TEST(AppStartUp, GroupPluginsComeFromTheProgramFoldersGroupsFolder) {
    // A name no other test loads: the plug-in cache lives as long as the process.
    const std::string name = "found_at_start_up";
    TestProgramFolder folder;
    const std::string groups = std::string(folder.path().utf8_str()) + "groups";
    std::filesystem::create_directories(groups);
    std::filesystem::copy_file(TALVO_FIXTURE_DIR "/groups/pair.so", groups + "/" + name + ".so");
    // Points the default plug-in folder at a path that does not exist, so the plug-in can be found
    // only in the program folder's groups folder; the assertion below confirms it is not known
    // beforehand.
    setGroupPluginFolder("/nonexistent");
    ASSERT_EQ(getGroupPluginInfo(name), nullptr);

    StartUpRecord record;
    // The lists are not asked for and the return value is ignored; only the plug-in registry is
    // checked afterwards.
    runStartUp(folder.path(), record, true, false);
    GroupPluginInfo *found = getGroupPluginInfo(name);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->maxMembers, 2);
    UseTestPictures();
}
#endif

TEST(AppStartUp, AMissingProgramFolderEndsTheStartUp) {
    StartUpRecord record;
    // The folder does not exist, so start-up must stop before the main-window step, which
    // record.reached confirms.
    EXPECT_FALSE(runStartUp("/nonexistent/talvo-home", record, true));
    EXPECT_FALSE(record.reached);
    UseTestPictures();
}

TEST(AppStartUp, FolderOverrideComesFromTheOptionFirstThenTheVariable) {
    struct Case {
        std::vector<wxString> args;
        const char *variable;
        wxString expected;
    } cases[] = {
        {{"Talvo"}, nullptr, ""},
        {{"Talvo"}, "/from/env", "/from/env"},
        {{"Talvo", "--home", "/opt/a"}, "/from/env", "/opt/a"},
        {{"Talvo", "--home=/opt/b"}, nullptr, "/opt/b"},
        {{"Talvo", "--home"}, "/from/env", "/from/env"},  // option without a value
        {{"Talvo", "--homely=/x"}, nullptr, ""},
    };
    // Together the cases show that the option beats the variable, that both "--home value" and
    // "--home=value" are accepted, that a bare "--home" falls back to the variable, and that
    // "--homely" is not taken as the option.
    for (const Case &c : cases) {
        // The streamed second argument labels a failing case, or "(none)" when there is only the
        // program name.
        EXPECT_EQ(ProgramDirOverride(c.args, c.variable), c.expected)
            << (c.args.size() > 1 ? c.args[1] : wxString("(none)"));
    }
}

TEST(AppStartUp, AFaceThatCannotBeLoadedLeavesAVisiblePlaceholderInItsPlace) {
    // The folder is built with faces 5 and 100 unreadable; the count of two in missingFaces below
    // comes from them.
    TestProgramFolder folder({5, 100});
    StartUpRecord record;
    runStartUp(folder.path(), record, true);
    EXPECT_EQ(record.facesMissingBefore, 0u);  // no face is read before it is asked for
    EXPECT_EQ(record.largeFaces, 255);
    EXPECT_EQ(record.smallFaces, 257);
    // Building both lists notes each unreadable face once, even though it appears in the large and
    // the small list.
    EXPECT_EQ(theApp->missingFaces.size(), 2u);
    // Later pictures keep their places.
    EXPECT_EQ(centreOf(*theApp->largeFaceIcons.GetIcon(6)), TestProgramFolder::FaceColour(6));
    EXPECT_EQ(centreOf(*theApp->largeFaceIcons.GetIcon(101)), TestProgramFolder::FaceColour(101));
    // The small list's system-message image sits after the faces and must not be shifted by the
    // missing ones.
    EXPECT_EQ(centreOf(*theApp->smallFaceIcons.GetIcon(kSysMsgImage)),
              TestProgramFolder::IconColour(153));
    // The placeholder is neither transparent nor some other face's colour.
    const wxIcon *placeholder = theApp->largeFaceIcons.GetIcon(5);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_FALSE(transparentAtCorner(*placeholder));
    // The placeholder must be opaque and must differ from the colour face 5 would have had, so a
    // failed load can be seen.
    EXPECT_NE(centreOf(*placeholder), TestProgramFolder::FaceColour(5));
    UseTestPictures();
}

TEST(IconCaches, AFaceIsReadWhenFirstAskedForAndLooksAsInTheWholeList) {
    // Only face 5 is unreadable; the lists are not asked for at start-up, so nothing is read until
    // GetLargeFaceIcon below.
    TestProgramFolder folder({5});
    StartUpRecord record;
    runStartUp(folder.path(), record, true, false);
    EXPECT_TRUE(theApp->missingFaces.empty());

    const wxIcon *missing = theApp->GetLargeFaceIcon(5, 0);
    ASSERT_NE(missing, nullptr);
    // Asking for face 5 records it under its file name as soon as it is first read.
    EXPECT_EQ(theApp->missingFaces, std::vector<wxString>{"face/6-1.bmp"});
    EXPECT_NE(theApp->GetSmallFaceIcon(5, 0), nullptr);
    // The small icon for the same face adds no second entry, so an unreadable face is recorded
    // once whichever size is asked for first.
    EXPECT_EQ(theApp->missingFaces.size(), 1u);  // noted once, whichever size asked

    struct Case {
        int index;
        bool large;
    } cases[] = {
        {0, true},
        {5, true},  // the placeholder
        {2 * 85 + 3, true},
        {254, true},
        {3, false},
        {5, false},
        {kSysMsgImage, false},
        {kFolderImage, false},
    };
    // Icons are read one by one through the caches before either list exists; they are then
    // compared with the same indices taken from the built lists, so the lazy path and the
    // whole-list path must give identical pictures, the placeholder included.
    std::vector<wxIcon> alone;
    for (const Case &c : cases) {
        IconCache &cache = c.large ? theApp->largeFaceIcons : theApp->smallFaceIcons;
        alone.push_back(*cache.GetIcon(c.index));
    }
    wxImageList *large = theApp->LargeFaceList();
    wxImageList *small = theApp->SmallFaceList();
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    // Building the lists after the single reads does not record face 5 a second time.
    EXPECT_EQ(theApp->missingFaces.size(), 1u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        wxIcon fromList = (c.large ? large : small)->GetIcon(c.index);
        EXPECT_TRUE(sameIcon(alone[i], fromList)) << c.index << (c.large ? " large" : " small");
    }
    UseTestPictures();
}

TEST(IconCaches, AnswerOnlyForImagesTheListHoldsAndExtractEachOnce) {
    UseTestPictures();
    // Valid indices run from 0 to 254 for large faces and 0 to 256 for small ones; anything
    // outside that range gets null rather than an icon.
    EXPECT_EQ(theApp->largeFaceIcons.GetIcon(-1), nullptr);
    EXPECT_EQ(theApp->largeFaceIcons.GetIcon(255), nullptr);
    EXPECT_EQ(theApp->smallFaceIcons.GetIcon(257), nullptr);
    // A cache with no list attached has no images and answers null.
    IconCache unattached;
    EXPECT_EQ(unattached.GetIcon(0), nullptr);

    const wxIcon *sysMsg = theApp->smallFaceIcons.GetIcon(255);
    const wxIcon *folder = theApp->smallFaceIcons.GetIcon(256);
    ASSERT_NE(sysMsg, nullptr);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(centreOf(*sysMsg), TestProgramFolder::IconColour(153));
    EXPECT_EQ(centreOf(*folder), TestProgramFolder::IconColour(209));
    // Asking twice returns the same pointer, so each icon is extracted from the list once and then
    // kept.
    EXPECT_EQ(theApp->smallFaceIcons.GetIcon(255), sysMsg);
    EXPECT_EQ(theApp->largeFaceIcons.GetIcon(17), theApp->largeFaceIcons.GetIcon(17));
}

TEST(IconCaches, FaceIconsFollowVariantTimes85PlusFaceWithTheTransparentColour) {
    UseTestPictures();
    // Face 3 in variant 2 is list index 2 * 85 + 3 = 173, the colour expected below for both
    // sizes.
    const wxIcon *large = theApp->GetLargeFaceIcon(3, 2);
    const wxIcon *small = theApp->GetSmallFaceIcon(3, 2);
    ASSERT_NE(large, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(large->GetWidth(), 32);
    EXPECT_EQ(small->GetWidth(), 16);
    EXPECT_EQ(centreOf(*large), TestProgramFolder::FaceColour(2 * 85 + 3));
    EXPECT_EQ(centreOf(*small), TestProgramFolder::FaceColour(2 * 85 + 3));
    EXPECT_TRUE(transparentAtCorner(*large));
    EXPECT_TRUE(transparentAtCorner(*small));

    // Emoticons are 20 pixels wide, so (10, 10) is their middle.
    wxBitmap emoticon = theApp->EmoticonList()->GetBitmap(7);
    wxImage image = emoticon.ConvertToImage();
    EXPECT_EQ(emoticon.GetWidth(), 20);
    EXPECT_EQ(wxColour(image.GetRed(10, 10), image.GetGreen(10, 10), image.GetBlue(10, 10)),
              TestProgramFolder::EmoticonColour(7));
}

TEST(AppHelpers, UserFolderIgnoresTheDomainAndIsMade) {
    UseTestPictures();
    wxString plain = theApp->GetUserDir(QID(12345));
    EXPECT_EQ(plain, theApp->programDir + "12345/");
    // The domain part of the QID is ignored, so both calls name the same folder.
    EXPECT_EQ(theApp->GetUserDir(QID(12345, "example.org")), plain);
    // GetUserDir creates the folder as well as naming it.
    EXPECT_TRUE(wxFileName::DirExists(plain));
}

// Account folders and what the program writes are readable by their user only; a
// folder left open by an older version is closed when the account is next used.
TEST(AppStartUp, DataFoldersAndFilesAreTheUsersAlone) {
    TestProgramFolder folder;
    const std::string loose = std::string(folder.path().utf8_str()) + "777/";
    // chmod follows mkdir because the process umask may have removed bits from the mode given to
    // mkdir; this guarantees the folder really starts at 0755.
    ASSERT_EQ(mkdir(loose.c_str(), 0755), 0);
    ASSERT_EQ(chmod(loose.c_str(), 0755), 0);
    StartUpRecord record;
    runStartUp(folder.path(), record, true);
    auto modeOf = [](const std::string &path) {
        struct stat info {};
        EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
        // Only the permission bits are kept, leaving out the file-type bits.
        return info.st_mode & 0777;
    };
    EXPECT_EQ(modeOf(std::string(theApp->configDir.utf8_str())), 0700u);
    // The account folder made open above must come back as 0700 once GetUserDir is asked for it.
    EXPECT_EQ(modeOf(std::string(theApp->GetUserDir(QID(777)).utf8_str())), 0700u);
    const std::string written = loose + "autoreply.txt";
    // A plain fopen creates the file with 0666 minus the umask, so 0600 shows that start-up left a
    // umask that clears every group and other bit.
    FILE *file = std::fopen(written.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    EXPECT_EQ(modeOf(written), 0600u);
    UseTestPictures();
}

TEST(AppHelpers, PickListsAreReadAsCodePage936LinesInFileOrder) {
    TestProgramFolder folder;
    // The lines end in CRLF, CRLF and then LF, so both line endings must be split correctly.
    folder.WriteDataFile("gender.txt", "\xC4\xD0\r\n\xC5\xAE\r\nother\n");  // 男, 女
    StartUpRecord record;
    runStartUp(folder.path(), record, true);
    wxFrame frame(nullptr, wxID_ANY, "pick list");
    wxChoice *choice = new wxChoice(&frame, wxID_ANY);
    // An entry already in the choice stays at index 0; the file's lines are appended after it.
    choice->Append("kept");
    EXPECT_TRUE(theApp->FillComboFromFile(choice, "gender.txt"));
    ASSERT_EQ(choice->GetCount(), 4u);
    EXPECT_EQ(choice->GetString(1), wxString::FromUTF8("男"));
    EXPECT_EQ(choice->GetString(2), wxString::FromUTF8("女"));
    EXPECT_EQ(choice->GetString(3), "other");
    // A missing file returns false and adds nothing, which the unchanged count confirms.
    EXPECT_FALSE(theApp->FillComboFromFile(choice, "missing.txt"));
    EXPECT_EQ(choice->GetCount(), 4u);
    UseTestPictures();
}

TEST(AppHelpers, MessageBoxByIdShowsTableTextsAndReturnsTheAnswer) {
    FakeMessageBoxes boxes;
    boxes.answers.push_back(IDNO);
    // One IDNO is queued, so the first box returns it; the second box has nothing queued and an
    // MB_OK box is expected to return IDOK.
    EXPECT_EQ(MessageBoxById(117, 202, nullptr, MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBoxById(103, -1, nullptr, MB_OK), IDOK);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, wxString::FromUTF8("密码错误"));
    EXPECT_EQ(boxes.shown[0].caption, wxString::FromUTF8("错误"));
    EXPECT_EQ(boxes.shown[0].type, MB_YESNO | MB_ICONQUESTION);
    // A caption id of -1 means no caption, and the recorded caption is empty.
    EXPECT_EQ(boxes.shown[1].captionId, -1);
    EXPECT_TRUE(boxes.shown[1].caption.empty());
}

TEST(AppHelpers, AStringIdTheTableLacksFailsTheTest) {
    // EXPECT_NONFATAL_FAILURE, from gtest-spi.h, passes only if the inner statement records a
    // non-fatal failure whose message contains "999999", so StringFromId must report the unknown
    // id as a test failure rather than fail silently.
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(StringFromId(999999).empty()), "999999");
}

TEST(MsgText, ShowsTheNoticeOfEachSystemTypeWithThePeersNoteAsText) {
    auto message = [](uint8_t type, std::string text) {
        ZynMsg msg;
        msg.type = type;
        // Every message is marked incoming and relayed, so these cases also cover the relay note
        // that the next test examines.
        msg.flags = MSG_FLAG_INCOMING | MSG_FLAG_RELAYED;
        msg.qid = QID(20001);
        msg.text = std::move(text);
        return msg;
    };
    struct Case {
        ZynMsg msg;
        std::string expectedUtf8;
    } cases[] = {
        {message(MSG_AUTH_ACCEPTED, "ignored"), "通过您的身份验证"},
        {message(MSG_AUTH_REQUEST, "12\xFFnick\xFFplease %s %n add"),
         "请求你通过身份验证\r\n\r\n附加消息:please %s %n add"},
        {message(MSG_AUTH_REQUEST, "12\xFFnick"), "请求你通过身份验证\r\n\r\n附加消息:"},
        {message(MSG_AUTH_REJECTED, "no \xC4\xD0"), "拒绝您的身份验证\r\n\r\n附加消息:no 男"},
        {message(MSG_ADDED, ""), "将你列入好友名单"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetMsgText(c.msg), wxString::FromUTF8(c.expectedUtf8.c_str())) << int(c.msg.type);
    }
}

TEST(MsgText, NotesARelayedTextUnlessTheServerItselfSentIt) {
    const wxString note = "\r\n" + wxString::FromUTF8("(通过服务器中转)");
    struct Case {
        uint8_t flags;
        QID sender;
        bool noted;
    } cases[] = {
        {MSG_FLAG_INCOMING | MSG_FLAG_RELAYED, QID(20001), true},
        {MSG_FLAG_INCOMING | MSG_FLAG_RELAYED, QID(SYSTEM_UIN), false},
        {MSG_FLAG_INCOMING | MSG_FLAG_RELAYED, QID(SYSTEM_UIN, "other.net"), true},
        {MSG_FLAG_INCOMING, QID(20001), false},
        {MSG_FLAG_RELAYED, QID(20001), false},
    };
    for (const Case &c : cases) {
        ZynMsg msg;
        msg.type = MSG_TEXT;
        msg.flags = c.flags;
        msg.qid = c.sender;
        msg.text = "hi \xC4\xD0";
        wxString expected = wxString::FromUTF8("hi 男") + (c.noted ? note : wxString());
        EXPECT_EQ(GetMsgText(msg), expected) << c.sender.toString() << " flags " << int(c.flags);
    }
}

TEST(MsgText, FormatWithTextPutsTheTextInOnceAndReadsNothingInIt) {
    // Only the first "%s" takes the text, and the inserted "%s" is not scanned again, so the
    // result keeps both "%s".
    EXPECT_EQ(FormatWithText("a%sb%sc", "%s"), "a%sb%sc");
    // "%%" becomes a single "%".
    EXPECT_EQ(FormatWithText("100%% %s", "x"), "100% x");
    EXPECT_EQ(FormatWithText("", "x"), "");
}

TEST(AppHelpers, GroupIconIsThePluginsPictureOrTheDefault) {
    UseTestPictures();
    const wxString png = theApp->programDir + "res/icon_149_32.png";
    std::string path(png.utf8_str());
    GroupPluginInfo withFile;
    // The plug-in info keeps only the pointer from path.c_str(), so path must outlive the groups;
    // both live until the end of the test.
    withFile.icon.path = path.c_str();
    GroupPluginInfo broken;
    const unsigned char junk[] = {1, 2, 3};
    // Three bytes that are not a picture, so decoding them fails and the default is used.
    broken.icon.data = junk;
    broken.icon.size = sizeof junk;
    GroupPluginInfo without;

    ZynGroup fromFile(&withFile, 1);
    ZynGroup unreadable(&broken, 2);
    ZynGroup plain(&without, 3);
    const wxIcon *icon = theApp->GetGroupIcon(&fromFile);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(centreOf(*icon), TestProgramFolder::IconColour(149));
    // A second request for the same group returns the same pointer, so the decoded icon is kept.
    EXPECT_EQ(theApp->GetGroupIcon(&fromFile), icon);
    EXPECT_EQ(theApp->GetGroupIcon(&unreadable), &theApp->groupIcon);
    EXPECT_EQ(theApp->GetGroupIcon(&plain), &theApp->groupIcon);
    EXPECT_EQ(centreOf(theApp->groupIcon), TestProgramFolder::IconColour(244));
}

TEST(AppHelpers, TheExitCommandClosesTheMainWindow) {
    auto *main = new wxFrame(nullptr, wxID_ANY, "main");
    bool closed = false;
    // The close handler records the close and destroys the frame, since nothing else owns it.
    main->Bind(wxEVT_CLOSE_WINDOW, [&closed, main](wxCloseEvent &) {
        closed = true;
        main->Destroy();
    });
    theApp->SetTopWindow(main);
    wxCommandEvent exit(wxEVT_MENU, CommandToMenuId(ID_APP_EXIT));
    main->ProcessWindowEvent(exit);  // no window handles it: it reaches the application
    EXPECT_TRUE(closed);
    // The frame is being destroyed, so the application must no longer hold it as its top window.
    theApp->SetTopWindow(nullptr);
    pumpPending();
}

TEST(AppHelpers, SortedPickListsFollowCodePage936ByteOrder) {
    TestProgramFolder folder;
    // Bytes: 啊 B0A1 < 阿 B0A2 < 中 D6D0, after every ASCII line (Unicode puts 中 first).
    folder.WriteDataFile("occupation.txt", "\xD6\xD0\r\n\xB0\xA2\r\nzeta\r\n\xB0\xA1\r\nAlpha\n");
    StartUpRecord record;
    runStartUp(folder.path(), record, true);
    wxFrame frame(nullptr, wxID_ANY, "sorted pick list");
    wxChoice *choice = new wxChoice(&frame, wxID_ANY);
    EXPECT_TRUE(theApp->FillSortedComboFromFile(choice, "occupation.txt"));
    std::vector<wxString> shown;
    for (unsigned i = 0; i < choice->GetCount(); ++i) shown.push_back(choice->GetString(i));
    // ASCII lines come first in byte order, so "Alpha" (capital A) comes before "zeta".
    EXPECT_EQ(shown, (std::vector<wxString>{"Alpha", "zeta", wxString::FromUTF8("啊"),
                                            wxString::FromUTF8("阿"), wxString::FromUTF8("中")}));
    // A missing file returns false here as it does for the unsorted fill.
    EXPECT_FALSE(theApp->FillSortedComboFromFile(choice, "missing.txt"));
    UseTestPictures();
}

TEST(AppHelpers, AGenderIndexMeansTheSameEntryInTheWizardAndOnTheDetailsPage) {
    // The wizard's list is sorted and stores the index; the details page shows the file
    // in its order. The shipped file must therefore be in sorted order.
    std::ifstream shipped(std::string((builtProgramDir() + "data/gender.txt").utf8_str()),
                          std::ios::binary);
    ASSERT_TRUE(shipped);
    TestProgramFolder folder;
    // The shipped file's bytes are copied unchanged into the test folder, so the check runs on the
    // real contents.
    folder.WriteDataFile("gender.txt", std::string(std::istreambuf_iterator<char>(shipped), {}));
    StartUpRecord record;
    runStartUp(folder.path(), record, true);
    wxFrame frame(nullptr, wxID_ANY, "gender lists");
    wxChoice *wizard = new wxChoice(&frame, wxID_ANY);
    wxChoice *details = new wxChoice(&frame, wxID_ANY);
    ASSERT_TRUE(theApp->FillSortedComboFromFile(wizard, "gender.txt"));
    ASSERT_TRUE(theApp->FillComboFromFile(details, "gender.txt"));
    ASSERT_EQ(wizard->GetCount(), details->GetCount());
    ASSERT_GE(wizard->GetCount(), 2u);
    // Each index must name the same entry in both lists; if the shipped file is out of sorted
    // order, these comparisons fail.
    for (unsigned index = 0; index < wizard->GetCount(); ++index)
        EXPECT_EQ(wizard->GetString(index), details->GetString(index)) << index;
    UseTestPictures();
}
