#pragma once

#include <sys/stat.h>

#include <string>

// Checking the account's history costs a few microseconds per message at every sign-in.
// A history this program closed cleanly, and that nothing has touched since, needs no
// check: at a clean close the program writes the file's state (device, inode, size and
// the times of its last change) into a mark beside it, "<file>.closed". The next sign-in
// skips the check when the file is still in exactly that state, and removes the mark
// either way, so that whatever happens to the file before the next clean close (a crash,
// a copy of another file, a change by another program) has it checked again.

// True when path has a mark that holds the file's state as it is now.
bool leftAsMarked(const std::string &path);
// Marks path as being in state.
void writeMark(const std::string &path, const struct stat &state);
void removeMark(const std::string &path);

// The same file, unchanged: device, inode, size, modification and change times.
bool sameState(const struct stat &a, const struct stat &b);

// From the sign-in's check on, the data folder's history is watched: every open of it by
// this program finds it as this program last left it, or nothing is marked. Closing the
// data folder's files (closeDataFiles) then marks the file and ends the watch. Removes
// any mark already there.
void watchHistory();
