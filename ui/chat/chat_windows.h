#pragma once

// Installs the conversation windows of this folder into their window slots.
void InstallChatWindows();
