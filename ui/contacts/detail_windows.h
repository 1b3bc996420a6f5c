#pragma once

// Installs the details sheet into its window slot.
void InstallDetailWindows();
