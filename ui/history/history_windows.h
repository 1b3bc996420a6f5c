#pragma once

// Installs the message manager into its window slot.
void InstallHistoryWindows();
