#include "ui/widgets/int_field.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include "platform/gui/message_box.h"

void SayNotAnInteger(wxWindow *field) {
    MessageBoxRequest request;
    request.owner = wxGetTopLevelParent(field);
    request.text = wxString::FromUTF8("请输入一个整数。");
    request.type = MB_OK | MB_ICONEXCLAMATION;
    messageBoxes().show(request);
    field->SetFocus();
}
