#pragma once

// Installs the details sheets (anyone's, the own) and the find/add wizard into their
// window slots.
void InstallDetailWindows();
