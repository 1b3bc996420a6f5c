#pragma once

#include <string>
#include <vector>

// The texts of a new account's defaults, from the string table, in code page 936.

// Writes the default quick replies and automatic replies into the data folder.
void SaveDefaultReplies();
// The names of the five fixed contact-list folders, in order.
std::vector<std::string> DefaultFolderNames();
