/*
 * Builds the framed header that sits atop the contact windows: a titled horizontal box holding a
 * two-column grid of label and value texts for the user's number and nick, an optional label
 * pointing at the details, and a face button. It hands back the sizer and the two controls that
 * callers update later. ShowFacePicture sets that button's icon from the application's large face
 * icons.
 */
#include "ui/contacts/user_header.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "ui/app/zyn_app.h"
#include "ui/contacts/contact_control_ids.h"
#include "ui/widgets/button_st.h"
#include "ui/widgets/pictures.h"

namespace {

constexpr int kGap = 4;
constexpr int kFaceButtonSize = 40;

}  // namespace

UserHeader MakeUserHeader(wxWindow *parent, const wxString &title, const QID &qid,
                          const wxString &nick, int faceId, bool opensDetails) {
    auto *box = new wxStaticBoxSizer(wxHORIZONTAL, parent, title);
    wxWindow *frame = box->GetStaticBox();
    // Two columns, with rows 4 pixels apart and columns 8 pixels apart.
    auto *grid = new wxFlexGridSizer(2, kGap, kGap * 2);
    // Each call adds one label-and-value row; children are made on the box's own window so they
    // sit inside its frame.
    auto field = [frame, grid](const char *label, int id, const wxString &text) {
        grid->Add(new wxStaticText(frame, wxID_ANY, wxString::FromUTF8(label)), 0,
                  wxALIGN_CENTER_VERTICAL);
        auto *value = new wxStaticText(frame, id, text);
        grid->Add(value, 0, wxALIGN_CENTER_VERTICAL);
        return value;
    };
    field("Talvo#:", IDC_USER_NUMBER, wxString::Format("%u", qid.uin));
    wxStaticText *nickText = field("昵称:", IDC_USER_NICK, nick);
    box->Add(grid, 1, wxALIGN_CENTER_VERTICAL | wxALL, kGap);
    if (opensDetails) {
        box->Add(new wxStaticText(frame, wxID_ANY, wxString::FromUTF8("用户详细资料->")), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT, kGap);
    }
    // The face button is at least 40 by 40 pixels.
    auto *face = new CButtonST(frame, faceId);
    face->SetMinSize(wxSize(kFaceButtonSize, kFaceButtonSize));
    box->Add(face, 0, wxALIGN_CENTER_VERTICAL | wxALL, kGap);
    return {box, nickText, face};
}

void ShowFacePicture(CButtonST &button, int face, int variant) {
    // Without the application object, or when no icon is found for the picture, the button keeps
    // whatever icon it had.
    if (!theApp) return;
    if (const wxIcon *icon = theApp->largeFaceIcons.GetIcon(FacePicture(face, variant)))
        button.SetIcon(*icon);
}
