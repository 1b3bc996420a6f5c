#pragma once

class wxTopLevelWindow;

// GTK clicks a button pressed from the keyboard (Enter on a dialog's default button or
// on the focused button, a button's mnemonic) only after drawing it pressed for a
// quarter of a second, and holds the keyboard meanwhile. In window, these keys click at
// once instead: Enter wherever GTK would pass it to a button, and the mnemonic of every
// button window holds when this is called. Which button a key reaches is GTK's choice,
// as before; keys GTK gives elsewhere (Enter in a list or a text of several lines, a
// field that takes Enter itself) are left to it.
void ClickAtOnceFromKeys(wxTopLevelWindow *window);
