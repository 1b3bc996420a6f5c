#pragma once

// Installs the registration wizard's run and first-login steps into the registration
// hooks.
void InstallRegistration();
