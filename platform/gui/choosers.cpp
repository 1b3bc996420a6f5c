/*
 * Supplies the common dialogs behind the Choosers interface: DialogChoosers shows the real wx and
 * font dialogs, a Replaceable holds whichever implementation is current, and choosers() returns
 * AskedChoosers, which looks up the current one on each call and wraps it as an open question.
 * setChoosers swaps only the inner implementation, so callers keep the same reference while tests
 * script the answers.
 */
#include "platform/gui/choosers.h"

#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include "platform/gui/font_dialog.h"
#include "platform/gui/message_box.h"
#include "platform/gui/modal_questions.h"
#include "platform/replaceable.h"

namespace {

class DialogChoosers : public Choosers {
public:
    std::optional<wxString> chooseFile(const FileChoice &request) override {
        // Save dialogs let wx confirm overwriting the typed name, and open dialogs accept only
        // existing files; an empty wildcard falls back to wx's default one.
        long style =
            request.save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
        wxFileDialog dialog(request.owner, request.title, wxString(), request.defaultName,
                            request.wildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr)
                                                     : request.wildcard,
                            style);
        if (dialog.ShowModal() != wxID_OK) return {};
        if (!request.save) return dialog.GetPath();
        // GTK's chooser returns the name as typed and asked about overwriting that name
        // only, so a file that the extension names is asked about here.
        wxString path = WithDefaultExtension(dialog.GetPath(), request.defaultExtension);
        // Example: the user types report and the default extension is csv; the path becomes
        // report.csv, and if that file exists the user is asked, a No returning nothing.
        if (path != dialog.GetPath() && wxFileName::FileExists(path)) {
            MessageBoxRequest question;
            question.owner = request.owner;
            question.caption = request.title;
            question.text = wxString::Format(wxString::FromUTF8("%s 已存在。\n要替换它吗？"), path);
            question.type = MB_YESNO | MB_ICONWARNING;
            if (messageBoxes().show(question) != IDYES) return {};
        }
        return path;
    }

    std::optional<FontChoice> chooseFont(wxWindow *owner, const FontChoice &initial) override {
        FontDialog dialog(owner, initial);
        if (dialog.ShowModal() != wxID_OK) return {};
        return dialog.Chosen();
    }

    std::optional<wxColour> chooseColour(wxWindow *owner, const wxColour &initial) override {
        wxColourData data;
        data.SetColour(initial);
        wxColourDialog dialog(owner, &data);
        if (dialog.ShowModal() != wxID_OK) return {};
        return dialog.GetColourData().GetColour();
    }
};

DialogChoosers dialogChoosers;
Replaceable<Choosers> current(dialogChoosers);

// As the message boxes: a chooser counts as an open question, and what was chosen for a
// user who went meanwhile is dropped.
class AskedChoosers : public Choosers {
public:
    std::optional<wxString> chooseFile(const FileChoice &request) override {
        // The current implementation is fetched inside each call, so one installed after
        // choosers() was taken still answers.
        return ask([&] { return current.get().chooseFile(request); });
    }
    std::optional<FontChoice> chooseFont(wxWindow *owner, const FontChoice &initial) override {
        return ask([&] { return current.get().chooseFont(owner, initial); });
    }
    std::optional<wxColour> chooseColour(wxWindow *owner, const wxColour &initial) override {
        return ask([&] { return current.get().chooseColour(owner, initial); });
    }

private:
    template <typename Choose>
    static auto ask(Choose choose) -> decltype(choose()) {
        const AskedFor asked;
        decltype(choose()) chosen;
        {
            // The open question covers only the dialog itself and ends before the asker is
            // checked.
            const OpenQuestion open;
            chosen = choose();
        }
        if (!asked.still()) return {};
        return chosen;
    }
};

AskedChoosers askedChoosers;

}  // namespace

// Example: notes with txt gives notes.txt, while notes.md, or any path with an empty extension,
// comes back unchanged.
wxString WithDefaultExtension(const wxString &path, const wxString &extension) {
    if (extension.empty() || wxFileName(path).HasExt()) return path;
    return path + "." + extension;
}

Choosers &choosers() {
    return askedChoosers;
}

void setChoosers(Choosers *replacement) {
    current.replace(replacement);
}
