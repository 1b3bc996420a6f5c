#pragma once

#include <wx/app.h>
#include <wx/string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/qid.h"
#include "ui/app/link_bridge.h"
#include "ui/app/main_command_ids.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/string_table.h"

class AccessibleWindowIds;
class ZynMsg;
class wxItemContainer;

// The program's application object: start-up, then the holder of what every window
// shares (the application icon, the face and emoticon pictures, the icon caches over
// them, the program folder: its picture store).
class CZynApp : public wxApp, public PictureStore {
public:
    CZynApp();
    ~CZynApp() override;

    bool OnInit() override;
    int OnExit() override;

    // The start-up, in order: program folder, its config and groups folders (handed to
    // the core), pictures, then the main window and its sign-in. False ends the program.
    // Running it again starts over (the tests do).
    bool InitInstance();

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

    wxString configDir;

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

    // Set by the program's own start (not by tests that run the start-up again).
    std::unique_ptr<AccessibleWindowIds> accessibleIds_;
};

extern CZynApp *theApp;

// The default main-window step, provided by the main window's own source file.
bool StartMainWindow();

// The text a message shows the user: the notices of the authorisation and added-you
// types from the string table (with the peer's note put in as text, never read as a
// format), otherwise the message's own text, with a note when it was relayed through
// the server by anyone but the server's own sender.
wxString GetMsgText(const ZynMsg &msg);

// The command-line option and the environment variable that name another program
// folder (tests, a second installation).
constexpr const char *kHomeOption = "--home";
constexpr const char *kHomeVariable = "TALVO_HOME";

// The folder named by "--home DIR" or "--home=DIR" among args (the program's name
// first), else by the variable's value (may be null); empty when neither names one.
wxString ProgramDirOverride(const std::vector<wxString> &args, const char *variable);
