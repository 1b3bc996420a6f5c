#include "platform/gui/message_box.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

// After the base class it builds on.
#include <wx/generic/msgdlgg.h>

#include "platform/gui/modal_questions.h"
#include "platform/replaceable.h"

namespace {

class WxMessageBoxes : public MessageBoxes {
public:
    int show(const MessageBoxRequest &request) override {
        long buttons = request.type & 0xF;
        long style = wxCENTRE;
        switch (buttons) {
            case MB_OKCANCEL:
            case MB_RETRYCANCEL:
                style |= wxOK | wxCANCEL;
                break;
            case MB_YESNO:
                style |= wxYES_NO;
                break;
            case MB_YESNOCANCEL:
                style |= wxYES_NO | wxCANCEL;
                break;
            default:
                style |= wxOK;
                break;
        }
        switch (request.type & 0xF0) {
            case MB_ICONSTOP:
                style |= wxICON_ERROR;
                break;
            case MB_ICONQUESTION:
                style |= wxICON_QUESTION;
                break;
            case MB_ICONEXCLAMATION:
                style |= wxICON_WARNING;
                break;
            case MB_ICONINFORMATION:
                style |= wxICON_INFORMATION;
                break;
            default:
                break;
        }
        if (request.type & MB_DEFBUTTON2)
            style |= (style & wxYES_NO) ? wxNO_DEFAULT : wxCANCEL_DEFAULT;

        // A box without a caption of its own is titled with the program's name.
        wxString caption = request.caption;
        if (caption.empty() && wxTheApp) caption = wxTheApp->GetAppDisplayName();
        // GTK's own message dialog shows no icon; wx's generic one does. The program
        // speaks Chinese whatever the desktop's language is.
        wxGenericMessageDialog dialog(request.owner, request.text, caption, style);
        dialog.SetYesNoCancelLabels(wxString::FromUTF8("是(&Y)"), wxString::FromUTF8("否(&N)"),
                                    wxString::FromUTF8("取消"));
        dialog.SetOKCancelLabels(
            wxString::FromUTF8(buttons == MB_RETRYCANCEL ? "重试(&R)" : "确定"),
            wxString::FromUTF8("取消"));
        switch (dialog.ShowModal()) {
            case wxID_OK:
                return buttons == MB_RETRYCANCEL ? IDRETRY : IDOK;
            case wxID_YES:
                return IDYES;
            case wxID_NO:
                return IDNO;
            default:
                return IDCANCEL;
        }
    }
};

WxMessageBoxes wxBoxes;
Replaceable<MessageBoxes> current(wxBoxes);

// Every box, real or scripted, counts as an open question while it is up; the answer to
// one whose user went meanwhile is for nobody, and comes back as a box closed without a
// choice.
class AskedBoxes : public MessageBoxes {
public:
    int show(const MessageBoxRequest &request) override {
        const AskedFor asked;
        int answer;
        {
            const OpenQuestion open;
            answer = current.get().show(request);
        }
        return asked.still() ? answer : IDCANCEL;
    }
};

AskedBoxes askedBoxes;

}  // namespace

MessageBoxes &messageBoxes() {
    return askedBoxes;
}

void setMessageBoxes(MessageBoxes *boxes) {
    current.replace(boxes);
}
