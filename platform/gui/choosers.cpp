#include "platform/gui/choosers.h"

#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>

namespace {

class DialogChoosers : public Choosers {
public:
    std::optional<wxString> chooseFile(const FileChoice &request) override {
        long style =
            request.save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
        wxFileDialog dialog(request.owner, request.title, wxString(), request.defaultName,
                            request.wildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr)
                                                     : request.wildcard,
                            style);
        if (dialog.ShowModal() != wxID_OK) return {};
        return dialog.GetPath();
    }

    std::optional<FontChoice> chooseFont(wxWindow *owner, const FontChoice &initial) override {
        wxFontData data;
        data.SetInitialFont(initial.font);
        data.SetColour(initial.colour);
        data.EnableEffects(true);
        wxFontDialog dialog(owner, data);
        if (dialog.ShowModal() != wxID_OK) return {};
        const wxFontData &chosen = dialog.GetFontData();
        return FontChoice{chosen.GetChosenFont(), chosen.GetColour()};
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
Choosers *current = &dialogChoosers;

}  // namespace

Choosers &choosers() {
    return *current;
}

void setChoosers(Choosers *replacement) {
    current = replacement ? replacement : &dialogChoosers;
}
