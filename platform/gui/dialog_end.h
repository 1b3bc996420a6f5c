#pragma once

class wxDialog;

// Ends a dialog the way it was shown: a modal one leaves its modal loop with code, any
// other is destroyed. wx's own close of a dialog only hides a modeless one, which would
// stay alive and reachable. A dialog that is also a window of the link's registry
// leaves the registry at once, since wx destroys the window only later.
void EndDialogAsShown(wxDialog &dialog, int code);
