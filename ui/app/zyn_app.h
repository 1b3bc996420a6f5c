#pragma once

#include <wx/app.h>
#include <wx/icon.h>
#include <wx/iconbndl.h>
#include <wx/imaglist.h>
#include <wx/string.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/qid.h"
#include "ui/app/link_bridge.h"
#include "ui/app/main_command_ids.h"
#include "ui/widgets/pictures.h"

class ZynGroup;
class ZynMsg;
struct TalvoImage;
class wxItemContainer;
class wxWindow;

// Icons taken out of an image list on first use and kept until Free.
class IconCache {
public:
    IconCache() = default;
    ~IconCache() { Free(); }
    IconCache(const IconCache &) = delete;
    IconCache &operator=(const IconCache &) = delete;

    // Remembers list and makes one empty slot per image it holds now.
    void Attach(wxImageList *list);
    // The icon of image index, or nullptr when not attached or index is out of range.
    // The same index gives the same icon object every time.
    const wxIcon *GetIcon(int index);
    void Free();

private:
    wxImageList *list_ = nullptr;
    std::vector<std::unique_ptr<wxIcon>> icons_;
};

constexpr int kSysMsgImage = kFacePictures;      // on the small list only
constexpr int kFolderImage = kFacePictures + 1;  // on the small list only
constexpr int kEmoticonCount = 50;
constexpr unsigned kFaceTransparent = 0x00808000u;  // RGB(0,128,128)

// The program's application object: start-up, then the holder of what every window
// shares (the application icon, the face and emoticon pictures, the icon caches over
// them, the program folder).
class CZynApp : public wxApp {
public:
    CZynApp();
    ~CZynApp() override;

    bool OnInit() override;
    int OnExit() override;

    // The start-up, in order: program folder, its config folder (handed to the core),
    // pictures, then the main window and its sign-in. False ends the program. Running
    // it again starts over (the tests do).
    bool InitInstance();
    // Fills the icons, the three picture lists and the caches; always true.
    bool LoadFaceImages();

    // programDir + the decimal number + "/", made when missing; the domain takes no
    // part.
    wxString GetUserDir(const QID &qid);
    // Appends every line of data/<fileName> to the list; false when the file cannot be
    // read (the list is then as it was).
    bool FillComboFromFile(wxItemContainer *combo, const wxString &fileName);
    // The same for a list kept sorted: each line goes in at its place in code page 936
    // byte order among the entries, after equal ones. wxCB_SORT sorts by the desktop's
    // collation, which differs, so sorted lists never use it.
    bool FillSortedComboFromFile(wxItemContainer *combo, const wxString &fileName);
    const wxIcon *GetLargeFaceIcon(int face, int state);
    const wxIcon *GetSmallFaceIcon(int face, int state);
    // The picture of the group's plug-in, or groupIcon when it gives none or one that
    // cannot be read.
    const wxIcon *GetGroupIcon(const ZynGroup *group);

    // The application icon in every size, and its 32-pixel image.
    wxIconBundle mainIcons;
    wxIcon mainIcon;
    wxIcon groupIcon;
    std::unique_ptr<wxImageList> largeFaceList;
    std::unique_ptr<wxImageList> smallFaceList;
    std::unique_ptr<wxImageList> emoticonList;
    // The program folder with a trailing "/"; every program-relative path starts here.
    wxString programDir;
    wxString configDir;
    IconCache largeFaceIcons;
    IconCache smallFaceIcons;
    // Face pictures that could not be read and show the placeholder instead.
    std::vector<wxString> missingFaces;

    // Creates the main window hidden and runs its sign-in; false ends the program.
    // Tests install their own.
    std::function<bool()> startMainWindow;

    // The one LinkUi of the program: the main window makes its link with it, and the
    // owners of the link's events install themselves on it.
    LinkBridge linkBridge;

    // What the program exits with when the start-up ends it: 0 when the sign-in was
    // declined, 1 when the program could not start.
    int startUpExitCode = 0;

private:
    bool TakeProgramDir();
    // The lines of data/<fileName> as bytes, without line ends; false when unreadable
    // (a read error part-way keeps the lines read so far).
    bool ReadDataLines(const wxString &fileName, std::vector<std::string> &lines) const;
    void FreePictures();

    // Plug-in pictures, read once; the plug-ins' records live for the whole run.
    std::map<const TalvoImage *, wxIcon> pluginIcons_;
};

extern CZynApp *theApp;

// The default main-window step, provided by the main window's own source file.
bool StartMainWindow();

// The text of a string-table entry; empty for a negative id (no text). An id the table
// does not hold fails a wx check (a failure in the UI tests) and gives an empty text.
wxString StringFromId(int id);

// A message box whose text and caption come from the string table (-1: no text);
// returns the button chosen (IDOK, IDYES, ...).
int MessageBoxById(int textId, int captionId, wxWindow *owner, long type);

// The text a message shows the user: the notices of the authorisation and added-you
// types from the string table (with the peer's note put in as text, never read as a
// format), otherwise the message's own text, with a note when it was relayed through
// the server by anyone but the server's own sender.
wxString GetMsgText(const ZynMsg &msg);

// pattern with its first "%s" replaced by text, and "%%" read as "%".
wxString FormatWithText(const wxString &pattern, const wxString &text);

// The command-line option and the environment variable that name another program
// folder (tests, a second installation).
constexpr const char *kHomeOption = "--home";
constexpr const char *kHomeVariable = "TALVO_HOME";

// The folder named by "--home DIR" or "--home=DIR" among args (the program's name
// first), else by the variable's value (may be null); empty when neither names one.
wxString ProgramDirOverride(const std::vector<wxString> &args, const char *variable);
