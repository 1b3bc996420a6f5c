#include "ui/main/about_dlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "res/pictures.h"
#include "ui/widgets/pictures.h"

namespace {

constexpr int kGap = 8;

}  // namespace

CAboutDlg::CAboutDlg() : CMyDlg(nullptr, 178, wxString::FromUTF8("关于Talvo")) {
    auto *top = new wxBoxSizer(wxVERTICAL);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    auto *picture = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap);
    picture->SetIcon(LoadIconResource(IDI_PROGRAM, 32));
    row->Add(picture, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap * 2);
    row->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("Talvo 1.1.0.2 版")), 0,
             wxALIGN_CENTER_VERTICAL);
    top->Add(row, 0, wxALL, kGap * 2);
    auto *ok = new wxButton(this, wxID_OK, wxString::FromUTF8("确定"));
    ok->SetDefault();
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent &) { EndModal(wxID_OK); });
    top->Add(ok, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, kGap * 2);
    SetSizerAndFit(top);
    CentreOnScreen();
}

void RunAboutDlg() {
    CAboutDlg dialog;
    dialog.ShowModal();
}
