#include "ui/app/zyn_app.h"

#include <sys/stat.h>
#include <wx/ctrlsub.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgout.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/auth_request.h"
#include "core/group.h"
#include "core/records.h"
#include "core/user_files.h"
#include "platform/gui/accessible_ids.h"
#include "platform/gui/host_lookup.h"
#include "platform/gui/menu_ids.h"
#include "platform/gui/message_box.h"
#include "platform/gui/text_codec.h"
#include "res/strings.h"
#include "ui/app/command_routes.h"
#include "ui/app/reader_wait.h"
#include "ui/app/window_slots.h"

CZynApp *theApp = nullptr;

namespace {

constexpr int kSocketsFailedText = 103;
constexpr int kAuthRequestText = 133;
constexpr int kAuthAcceptedText = 134;
constexpr int kAuthRejectedText = 135;
constexpr int kAddedYouText = 167;

wxString withTrailingSlash(const wxString &dir) {
    return dir.EndsWith("/") ? dir : dir + "/";
}

// The account folders hold the history, the contacts and the replies: the user's
// alone. A folder made by an older version with looser rights is tightened here.
void makeFolder(const wxString &path) {
    const std::string folder(path.utf8_str());
    std::error_code ignored;
    std::filesystem::create_directory(folder, ignored);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ignored);
}

// A failed check of the program's own is a diagnostic, like wx's log, never a box.
void ReportAssertOnStderr(const wxString &file, int line, const wxString &func,
                          const wxString &cond, const wxString &msg) {
    wxMessageOutputStderr().Printf("Talvo: check failed at %s:%d in %s: %s %s\n", file, line, func,
                                   cond, msg);
}

}  // namespace

wxString GetMsgText(const ZynMsg &msg) {
    switch (msg.type) {
        case MSG_AUTH_ACCEPTED:
            return StringFromId(kAuthAcceptedText);
        case MSG_AUTH_REQUEST: {
            AuthRequest request = decodeAuthRequest(msg.text.data(), msg.text.size());
            return FormatWithText(StringFromId(kAuthRequestText), textFromGbk(request.note));
        }
        case MSG_AUTH_REJECTED:
            return FormatWithText(StringFromId(kAuthRejectedText), textFromGbk(msg.text));
        case MSG_ADDED:
            return StringFromId(kAddedYouText);
        default:
            break;
    }
    wxString text = textFromGbk(msg.text);
    bool relayed = (msg.flags & MSG_FLAG_INCOMING) && (msg.flags & MSG_FLAG_RELAYED);
    bool fromServer = msg.qid.uin == SYSTEM_UIN && msg.qid.domain.empty();
    if (relayed && !fromServer) text += "\r\n" + StringFromId(IDS_RELAYED_NOTE);
    return text;
}

CZynApp::CZynApp() : startMainWindow(StartMainWindow) {
    theApp = this;
    // A command no window took ends up here, as it reaches the application last.
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent &) {
            if (wxWindow *main = GetTopWindow()) main->Close();
        },
        CommandToMenuId(ID_APP_EXIT));
}

CZynApp::~CZynApp() {
    if (theApp == this) theApp = nullptr;
}

bool CZynApp::OnInit() {
    // The user sees errors as message boxes with the program's own texts; what wx
    // itself reports is diagnostics and goes to standard error, not into English boxes.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(ReportAssertOnStderr);
    wxInitAllImageHandlers();
    accessibleIds_ = std::make_unique<AccessibleWindowIds>();
    return InitInstance();
}

int CZynApp::OnExit() {
    stopHostLookups();
    FreePictures();
    return wxApp::OnExit();
}

bool CZynApp::InitInstance() {
    startUpExitCode = 1;
    // The rich-text control is part of wx, so there is no library to make available.
    // Sockets need no start-up here, but a write to a peer that has gone must come
    // back as an error rather than end the program.
    if (std::signal(SIGPIPE, SIG_IGN) == SIG_ERR) {
        MessageBoxById(kSocketsFailedText, -1, nullptr, MB_OK | MB_ICONSTOP);
        return false;
    }
    // Every file the program writes (histories, lists, options) is for this user
    // only; Berkeley DB and fopen both take their rights from the mask.
    umask(077);
    if (!TakeProgramDir()) return false;

    configDir = programDir + "config/";
    makeFolder(configDir);
    setConfigDir(std::string(configDir.fn_str()));
    setGroupPluginFolder(std::string((programDir + "groups").fn_str()));

    LoadFaceImages();
    InstallWindowSlots();
    InstallCommandRoutes();
    InstallReaderWait();
    startUpExitCode = 0;
    return startMainWindow();
}

wxString ProgramDirOverride(const std::vector<wxString> &args, const char *variable) {
    const wxString option(kHomeOption);
    wxString dir;
    for (size_t i = 1; i < args.size(); ++i) {
        wxString value;
        if (args[i] == option && i + 1 < args.size()) {
            dir = args[++i];
        } else if (args[i].StartsWith(option + "=", &value)) {
            dir = value;
        }
    }
    if (dir.empty() && variable) dir = wxString::FromUTF8(variable);
    return dir;
}

bool CZynApp::TakeProgramDir() {
    std::vector<wxString> args;
    for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
    wxString dir = ProgramDirOverride(args, std::getenv(kHomeVariable));
    if (!dir.empty()) {
        wxFileName name = wxFileName::DirName(dir);
        name.MakeAbsolute();
        if (!name.DirExists()) {
            wxMessageOutputStderr().Printf("Talvo: program folder %s does not exist\n",
                                           name.GetFullPath());
            return false;
        }
        programDir = withTrailingSlash(name.GetFullPath());
        return true;
    }
    wxString exe = wxStandardPaths::Get().GetExecutablePath();
    if (exe.empty()) return false;
    programDir = withTrailingSlash(wxFileName(exe).GetPath());
    return true;
}

wxString CZynApp::GetUserDir(const QID &qid) {
    wxString dir = programDir + wxString::Format("%u/", qid.uin);
    makeFolder(dir);
    return dir;
}

bool CZynApp::ReadDataLines(const wxString &fileName, std::vector<std::string> &lines) const {
    std::ifstream file(std::string((programDir + "data/" + fileName).utf8_str()), std::ios::binary);
    if (!file) return false;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

bool CZynApp::FillComboFromFile(wxItemContainer *combo, const wxString &fileName) {
    std::vector<std::string> lines;
    bool read = ReadDataLines(fileName, lines);
    for (const std::string &line : lines) combo->Append(textFromGbk(line));
    return read;
}

bool CZynApp::FillSortedComboFromFile(wxItemContainer *combo, const wxString &fileName) {
    std::vector<std::string> lines;
    if (!ReadDataLines(fileName, lines)) return false;
    // std::string compares bytes as unsigned, which is code page 936 order.
    std::stable_sort(lines.begin(), lines.end());
    std::vector<std::string> entries;
    for (int i = 0; i < static_cast<int>(combo->GetCount()); ++i)
        entries.push_back(textToGbk(combo->GetString(i)));
    for (const std::string &line : lines) {
        auto at = std::upper_bound(entries.begin(), entries.end(), line);
        combo->Insert(textFromGbk(line), static_cast<unsigned>(at - entries.begin()));
        entries.insert(at, line);
    }
    return true;
}
