#pragma once

// While the checking reader works long on a file (a large history checked at sign-in),
// the user sees that something is going on: after a second, a dialog that says an
// account's files are being checked, moving while the reader reports progress; it goes
// when the reader ends.
class ChildWait;

// The program's wait while a reader runs, set by InstallReaderWait.
ChildWait &ReaderWait();
void InstallReaderWait();
