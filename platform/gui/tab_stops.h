#pragma once

#include <vector>

class wxWindow;

// GTK gives an editable combo box two Tab stops, its entry and then its drop-down
// button; a field is one stop, as a user expects. Takes the button out of the Tab
// walk in every editable combo box inside window (the mouse and Alt+Down still open
// the list).
void OneTabStopPerComboBox(wxWindow *window);

// The fields inside window that take the keyboard's focus now (shown and enabled; of a
// group of radio buttons the chosen one), in reading order: rows from the top, left to
// right, a group box or panel read whole where it stands.
std::vector<wxWindow *> FieldsInReadingOrder(wxWindow *window);

// Tab and Shift+Tab from a field inside scope go to the next or previous field in reading
// order; from the last (or first) one they leave scope as GTK would. wx hands GTK the
// Tab order of each container once, when its children change: a page built later, or a
// field enabled or shown since, was left out of it, and creation order is no reading
// order.
void WalkTabInReadingOrder(wxWindow *scope);
