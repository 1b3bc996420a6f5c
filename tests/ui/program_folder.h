#pragma once

#include <wx/colour.h>
#include <wx/string.h>

#include <set>

// A program folder of known pictures for the tests: every face, icon and the
// emoticon strip in a colour of its own, so a test can tell which picture landed
// where. Removed again when the object goes.
class TestProgramFolder {
public:
    // Faces listed in missing (as image indices) are left out.
    explicit TestProgramFolder(const std::set<int> &missing = {});
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder &) = delete;
    TestProgramFolder &operator=(const TestProgramFolder &) = delete;

    // With a trailing "/".
    const wxString &path() const { return path_; }

    // The main colour of face image index (variant * 85 + face).
    static wxColour FaceColour(int index);
    static wxColour IconColour(int id);
    static wxColour EmoticonColour(int index);

    // Writes data/<name> with the given bytes.
    void WriteDataFile(const wxString &name, const std::string &bytes) const;

private:
    wxString path_;
};

// Starts theApp on the shared complete test folder, unless it already runs on it.
void UseTestPictures();
