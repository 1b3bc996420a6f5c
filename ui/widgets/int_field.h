#pragma once

class wxWindow;

// Tells the user that a whole number field does not read, in the framework's words,
// and puts the caret back into the field.
void SayNotAnInteger(wxWindow *field);
