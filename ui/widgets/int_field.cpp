/*
 * Shows the not-an-integer message over the field's top-level window, then gives focus back to the
 * field.
 */
#include "ui/widgets/int_field.h"

#include <wx/toplevel.h>
#include <wx/window.h>

#include "platform/gui/message_box.h"
#include "ui/widgets/string_table.h"

namespace {

constexpr int kNotAnIntegerText = 622;

}  // namespace

void SayNotAnInteger(wxWindow *field) {
    MessageBoxById(kNotAnIntegerText, -1, wxGetTopLevelParent(field), MB_OK | MB_ICONEXCLAMATION);
    field->SetFocus();
}
