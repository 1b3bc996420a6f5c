#pragma once

// One person's desktop for an end-to-end test: an X server of its own (its own hot
// key, its own idle time), a program folder of its own made from the built one with
// test faces (one plain colour per status), and the real program started on them.
// X11 is not included here: its macros clash with the tests' other headers.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

typedef struct _XDisplay Display;

// The colours of the test faces, by the face file's state number.
struct FaceColour {
    uint8_t red, green, blue;
};
inline constexpr FaceColour kOnlineFace{0, 200, 0};
inline constexpr FaceColour kOfflineFace{120, 120, 120};
inline constexpr FaceColour kAwayFace{230, 190, 0};

class ProgramDesktop {
public:
    // name labels the screenshots and the folder. idleLibrary, when not empty, is put
    // in the program folder as its idle-input library.
    ProgramDesktop(std::string name, const std::string &idleLibrary = {});
    ~ProgramDesktop();
    ProgramDesktop(const ProgramDesktop &) = delete;
    ProgramDesktop &operator=(const ProgramDesktop &) = delete;

    // False (with why()) when the X server could not start.
    bool ready() const { return display_ != nullptr; }
    const std::string &why() const { return why_; }

    void startProgram();
    pid_t pid() const { return pid_; }
    bool running();
    // The exit code, or -1 when it still runs after timeout.
    int waitForExit(std::chrono::milliseconds timeout);
    std::string errors() const;

    const std::string &folder() const { return folder_; }
    // The account folder of the one account made in this program folder, or empty.
    std::string accountFolder() const;
    Display *display() const { return display_; }

    // Pointer moves and clicks as the user makes them, in screen coordinates.
    void click(int x, int y, int button = 1);
    void doubleClick(int x, int y);
    // A key press and release, by X key symbol.
    void tap(unsigned long keysym);
    // Keys pressed in order and released in reverse, as for Ctrl+Alt+Z.
    void chord(std::initializer_list<unsigned long> keysyms);
    // The colour of one screen pixel.
    FaceColour pixel(int x, int y);
    // Saves the whole screen as <build>/e2e-shots/<step>-<name>.png.
    void screenshot(const std::string &step);

private:
    // Puts the pointer on the point, with nothing of the program's hovering left there.
    void moveTo(int x, int y);
    bool tooltipUnderPointer();
    // The whole screen as the X server gives it; empty when it cannot be read.
    std::vector<char> screen();

    std::string name_;
    std::string folder_;
    std::string why_;
    std::string displayName_;
    pid_t xserver_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    Display *display_ = nullptr;
};
