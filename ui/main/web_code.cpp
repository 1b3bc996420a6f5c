/*
 * A modal dialog for making the user's web snippet: the user picks one of two status pictures and
 * a width and height, and can copy the result to the clipboard. The constructor lays out the
 * controls and makes a first snippet from the default fields. Each press of the get button reads
 * the fields into fields_ and rebuilds the snippet, stamped with the current time.
 */
#include "ui/main/web_code.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <ctime>

#include "core/link.h"
#include "platform/gui/message_box.h"
#include "res/pictures.h"
#include "res/strings.h"
#include "ui/app/main_window.h"
#include "ui/app/zyn_app.h"
#include "ui/main/main_control_ids.h"
#include "ui/widgets/pictures.h"

namespace {

constexpr int kNotANumber = 622;
constexpr int kGap = 4;

}  // namespace

CWebCode::CWebCode() : CMyDlg(nullptr, 257, wxString::FromUTF8("获取代码")) {
    auto *top = new wxBoxSizer(wxVERTICAL);
    auto *choices = new wxBoxSizer(wxHORIZONTAL);
    choices->Add(MakePictureChoice(), 1, wxEXPAND | wxRIGHT, kGap);
    choices->Add(MakeSize(), 0, wxEXPAND);
    top->Add(choices, 0, wxEXPAND | wxALL, kGap);
    // With proportion 1 below, the snippet box takes all extra height when the dialog grows.
    code_ = new wxTextCtrl(this, IDC_WEBCODE_CODE, wxString(), wxDefaultPosition,
                           wxDLG_UNIT(this, wxSize(260, 60)), wxTE_MULTILINE | wxVSCROLL);
    top->Add(code_, 1, wxEXPAND | wxLEFT | wxRIGHT, kGap);
    auto *buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    // Made the default button below, so Enter in the dialog makes the snippet again.
    auto *get = new wxButton(this, IDC_WEBCODE_GET, wxString::FromUTF8("获取"));
    get->SetDefault();
    get->Bind(wxEVT_BUTTON, &CWebCode::OnGetCode, this);
    buttons->Add(get, 0, wxRIGHT, kGap);
    auto *copy = new wxButton(this, IDC_WEBCODE_COPY, wxString::FromUTF8("复制到剪贴板"));
    copy->Bind(wxEVT_BUTTON, &CWebCode::OnCopy, this);
    buttons->Add(copy, 0);
    top->Add(buttons, 0, wxEXPAND | wxALL, kGap);
    SetSizerAndFit(top);
    CentreOnScreen();

    // Called directly so the dialog opens with a snippet already shown; the handler ignores its
    // event, so an empty one is enough.
    wxCommandEvent unused;
    OnGetCode(unused);
}

wxSizer *CWebCode::MakePictureChoice() {
    auto *box = new wxStaticBoxSizer(wxHORIZONTAL, this, wxString::FromUTF8("选择图片"));
    wxWindow *frame = box->GetStaticBox();
    // wxRB_GROUP starts a group here, so checking one picture unchecks the other.
    firstPicture_ = new wxRadioButton(frame, IDC_WEBCODE_FIRST_PICTURE, wxString(),
                                      wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    box->Add(firstPicture_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kGap);
    box->Add(new wxStaticBitmap(frame, wxID_ANY, LoadBitmapResource(IDB_WEB_STATUS_OFF)), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap * 2);
    secondPicture_ = new wxRadioButton(frame, IDC_WEBCODE_SECOND_PICTURE, wxString());
    box->Add(secondPicture_, 0, wxALIGN_CENTER_VERTICAL | wxALL, kGap);
    box->Add(new wxStaticBitmap(frame, wxID_ANY, LoadBitmapResource(IDB_WEB_STATUS_ON)), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, kGap);
    firstPicture_->SetValue(fields_.image == 0);
    secondPicture_->SetValue(fields_.image == 1);
    return box;
}

wxSizer *CWebCode::MakeSize() {
    auto *box = new wxStaticBoxSizer(wxVERTICAL, this, wxString::FromUTF8("设置宽高"));
    wxWindow *frame = box->GetStaticBox();
    auto *grid = new wxFlexGridSizer(2, kGap, kGap);
    grid->Add(new wxStaticText(frame, wxID_ANY, wxString::FromUTF8("宽度(像素)")), 0,
              wxALIGN_CENTER_VERTICAL);
    // "%u" and "%d" match the unsigned width and the int height; the defaults show as 120 and 65.
    width_ = new wxTextCtrl(frame, IDC_WEBCODE_WIDTH, wxString::Format("%u", fields_.width));
    grid->Add(width_, 0);
    grid->Add(new wxStaticText(frame, wxID_ANY, wxString::FromUTF8("高度(像素)")), 0,
              wxALIGN_CENTER_VERTICAL);
    height_ = new wxTextCtrl(frame, IDC_WEBCODE_HEIGHT, wxString::Format("%d", fields_.height));
    grid->Add(height_, 0);
    box->Add(grid, 0, wxALL, kGap);
    return box;
}

void CWebCode::ReadFields() {
    fields_.image = secondPicture_->GetValue() ? 1 : 0;
    bool numbers = ReadNumberField(width_->GetValue(), fields_.width);
    // Height is parsed before the && so both fields are read even when the width failed. For " 200
    // " and "abc", width becomes 200 and height keeps 65.
    numbers = ReadNumberField(height_->GetValue(), fields_.height) && numbers;
    if (numbers) return;
    MessageBoxById(kNotANumber, IDS_ERROR, this, MB_OK | MB_ICONEXCLAMATION);
    // The fields show the values the snippet is made with.
    width_->ChangeValue(wxString::Format("%u", fields_.width));
    height_->ChangeValue(wxString::Format("%d", fields_.height));
}

void CWebCode::OnGetCode(wxCommandEvent &) {
    ReadFields();
    // Without a main window the snippet is made for number 0.
    const uint32_t uin = mainWindow() ? mainWindow()->GetLink().myInfo.qid.uin : 0;
    // Seconds since 1970, narrowed to 32 bits, which name the picture element.
    const auto stamp = static_cast<int32_t>(std::time(nullptr));
    code_->ChangeValue(wxString::FromUTF8(MakeWebCode(uin, stamp, fields_)));
    code_->SelectAll();
    code_->ShowPosition(code_->GetInsertionPoint());
}

void CWebCode::OnCopy(wxCommandEvent &) {
    // When the clipboard cannot be opened, nothing is copied and nothing is reported.
    if (!wxTheClipboard->Open()) return;
    // The clipboard takes ownership of the data object.
    wxTheClipboard->SetData(new wxTextDataObject(code_->GetValue()));
    wxTheClipboard->Close();
}

void RunWebCodeDlg() {
    // On the stack, so the dialog is destroyed as soon as ShowModal returns.
    CWebCode dialog;
    dialog.ShowModal();
}
