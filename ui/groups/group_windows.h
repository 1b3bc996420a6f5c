#pragma once

// Installs the group windows of this folder into their window slots.
void InstallGroupWindows();
