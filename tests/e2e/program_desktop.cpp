/*
 * Gives one end-to-end test a private desktop. The constructor copies the built program folder
 * into a fresh temp folder, overwrites the face bitmaps with plain colours, starts Xvfb and opens
 * a connection to it. ready() must hold before startProgram() and the input or capture calls,
 * since they all use that display. startProgram() forks the real program with its home and display
 * pointed at this desktop and its stderr sent to a file. Input goes through XTest, screenshots
 * wait for a still screen, and the destructor kills the program and the server and then removes
 * the folder.
 */
#include "tests/e2e/program_desktop.h"

#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

// X11 last: its macros (None, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// A 32x32 24-bit bitmap of one colour, as the program's face files are.
void writeFace(const fs::path &path, FaceColour colour) {
    // Bytes in the bitmap: pixels = 32*32*3 = 3072, and with the 54-byte header the file is 3126
    // bytes. Each row is 96 bytes, already a multiple of 4, so rows need no padding.
    const int side = 32;
    const uint32_t pixels = side * side * 3;
    const uint32_t size = 54 + pixels;
    unsigned char header[54] = {'B', 'M'};
    // Writes little-endian, as BMP headers are stored.
    auto put32 = [&](int at, uint32_t value) {
        for (int i = 0; i < 4; ++i) header[at + i] = static_cast<unsigned char>(value >> (8 * i));
    };
    // The offsets are file size (2), pixel data start (10), info header size 40 (14), width and
    // height (18, 22), planes (26), bits per pixel (28) and image size (34).
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, side);
    put32(22, side);
    header[26] = 1;
    header[28] = 24;
    put32(34, pixels);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(header), sizeof header);
    for (uint32_t i = 0; i < side * side; ++i) {
        // BMP pixels are stored blue, green, red.
        const char bgr[3] = {static_cast<char>(colour.blue), static_cast<char>(colour.green),
                             static_cast<char>(colour.red)};
        out.write(bgr, 3);
    }
}

std::string shotFolder() {
    std::string dir = std::string(TALVO_BINARY_DIR) + "/e2e-shots";
    // Creating a folder that already exists is no error, so every screenshot can call this.
    fs::create_directories(dir);
    return dir;
}

}  // namespace

ProgramDesktop::ProgramDesktop(std::string name, const std::string &idleLibrary)
    : name_(std::move(name)) {
    char pattern[] = "/tmp/talvo-e2e-XXXXXX";
    // mkdtemp fills in the X's in place. The trailing slash lets later paths be made by plain
    // concatenation.
    folder_ = std::string(mkdtemp(pattern)) + "/";
    const fs::path built = fs::path(TALVO_BINARY_DIR) / "bin";
    // Folders missing from the build are skipped rather than failing.
    for (const char *dir : {"data", "face", "res", "skins", "sound"}) {
        if (fs::exists(built / dir))
            fs::copy(built / dir, fs::path(folder_) / dir, fs::copy_options::recursive);
    }
    // A face file named like "12-3.bmp" has atoi("3.bmp") = 3 after the dash, which maps to
    // byState[2], the away colour. Numbers outside 1..3 and names without a dash keep their copied
    // image.
    const FaceColour byState[] = {kOnlineFace, kOfflineFace, kAwayFace};
    for (const auto &entry : fs::directory_iterator(fs::path(folder_) / "face")) {
        const std::string file = entry.path().filename().string();
        const auto dash = file.find('-');
        if (dash == std::string::npos) continue;
        const int state = std::atoi(file.c_str() + dash + 1);
        if (state >= 1 && state <= 3) writeFace(entry.path(), byState[state - 1]);
    }
    // Copied under the fixed name the program loads, but only when the test asks for one.
    if (!idleLibrary.empty()) fs::copy_file(idleLibrary, fs::path(folder_) / "libTalvoHook.so");

    int fds[2];
    if (pipe(fds) != 0) {
        why_ = "no pipe for the X server";
        return;
    }
    xserver_ = fork();
    if (xserver_ == 0) {
        close(fds[0]);
        // Xvfb's own output is discarded so it does not mix with the test log.
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        const std::string fd = std::to_string(fds[1]);
        // -displayfd makes Xvfb print its display number on the pipe. -noreset keeps the server up
        // when its last client disconnects. If exec fails, the child exits with 127 and the pipe
        // gets no number.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
               "-nolisten", "tcp", "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    // The parent closes the write end so that read() sees end of file if Xvfb dies.
    close(fds[1]);
    // Xvfb writes its display number once it accepts connections.
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    // Reads one byte at a time until a newline, end of file, or 20 s with no data.
    while (poll(&wait, 1, 20000) > 0) {
        char c = 0;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        why_ = "Xvfb did not start";
        return;
    }
    // A reply of "99" gives ":99".
    displayName_ = ":" + number;
    display_ = XOpenDisplay(displayName_.c_str());
    if (!display_) why_ = "cannot open display " + displayName_;
}

ProgramDesktop::~ProgramDesktop() {
    // A program already reaped by running() or waitForExit() is not killed or waited for again.
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (display_) XCloseDisplay(display_);
    if (xserver_ > 0) {
        kill(xserver_, SIGTERM);
        waitpid(xserver_, nullptr, 0);
    }
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    fs::remove_all(folder_, ignored);
}

void ProgramDesktop::startProgram() {
    const std::string errPath = folder_ + "stderr.txt";
    pid_ = fork();
    if (pid_ == 0) {
        // The program's stderr goes into the folder, where errors() reads it.
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        setenv("TALVO_HOME", folder_.c_str(), 1);
        setenv("DISPLAY", displayName_.c_str(), 1);
        setenv("GDK_BACKEND", "x11", 1);
        unsetenv("NO_AT_BRIDGE");
        // An exec failure shows up in waitForExit() as exit code 127.
        execl(TALVO_PROGRAM_PATH, TALVO_PROGRAM_PATH, static_cast<char *>(nullptr));
        _exit(127);
    }
}

bool ProgramDesktop::running() {
    if (pid_ <= 0 || exited_) return false;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs. Once the child is reaped, exited_
    // stops any further waitpid on that pid.
    if (waitpid(pid_, &status, WNOHANG) == pid_) exited_ = true;
    return !exited_;
}

int ProgramDesktop::waitForExit(std::chrono::milliseconds timeout) {
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            exited_ = true;
            // A normal exit gives its code. A signal gives 128 plus its number, so SIGKILL gives
            // 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(50ms);
    }
    return -1;
}

std::string ProgramDesktop::errors() const {
    std::ifstream in(folder_ + "stderr.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ProgramDesktop::accountFolder() const {
    // Returns the first folder whose name is all digits, such as "10001". Directory order is
    // unspecified, so with several such folders, any of them may come back.
    for (const auto &entry : fs::directory_iterator(folder_)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && !name.empty() &&
            name.find_first_not_of("0123456789") == std::string::npos)
            return entry.path().string() + "/";
    }
    return {};
}

bool ProgramDesktop::tooltipUnderPointer() {
    // Both atoms are interned on the first call and reused afterwards.
    static const Atom type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
    static const Atom tooltip = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    Window root = 0, top = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &top, &rootX, &rootY, &x, &y,
                  &mask);
    // top is the root's child under the pointer, and 0 when the pointer is over the bare root.
    if (!top) return false;
    Atom actual = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    bool found = false;
    // Reads up to 16 items of the window's type list. Format 32 items arrive as longs, the size of
    // Atom, so they can be read as an array of Atom.
    if (XGetWindowProperty(display_, top, type, 0, 16, False, XA_ATOM, &actual, &format, &count,
                           &after, &data) == Success &&
        data && format == 32) {
        const Atom *types = reinterpret_cast<const Atom *>(data);
        for (unsigned long i = 0; i < count; ++i) found = found || types[i] == tooltip;
    }
    if (data) XFree(data);
    return found;
}

void ProgramDesktop::moveTo(int x, int y) {
    // Screen 0, with absolute coordinates.
    XTestFakeMotionEvent(display_, 0, x, y, CurrentTime);
    XSync(display_, False);
    // The tooltip of the last control hovered can lie where the pointer jumped to, and
    // a press there would go to it. A hand's path would have left that control first,
    // which hides its tooltip; the program hides it too once the pointer is on it.
    const auto end = std::chrono::steady_clock::now() + 20s;
    while (tooltipUnderPointer() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
}

void ProgramDesktop::click(int x, int y, int button) {
    moveTo(x, y);
    // The press and the release both land at the point moveTo() just cleared.
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
}

void ProgramDesktop::doubleClick(int x, int y) {
    moveTo(x, y);
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(display_, 1, True, CurrentTime);
        XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    }
    XSync(display_, False);
}

void ProgramDesktop::chord(std::initializer_list<unsigned long> keysyms) {
    for (unsigned long keysym : keysyms)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, keysym), True, CurrentTime);
    // Releases in reverse order: {Ctrl, Alt, Z} releases Z, then Alt, then Ctrl.
    for (auto it = std::rbegin(keysyms); it != std::rend(keysyms); ++it)
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, *it), False, CurrentTime);
    XSync(display_, False);
}

void ProgramDesktop::tap(unsigned long keysym) {
    KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

FaceColour ProgramDesktop::pixel(int x, int y) {
    FaceColour colour{0, 0, 0};
    XImage *image =
        XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return colour;
    unsigned long value = XGetPixel(image, 0, 0);
    // Takes red from bits 16-23, green from 8-15 and blue from 0-7. For example, 0xE6BE00 gives
    // (230, 190, 0), the away face.
    colour = {static_cast<uint8_t>((value >> 16) & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
              static_cast<uint8_t>(value & 0xFF)};
    XDestroyImage(image);
    return colour;
}

std::vector<char> ProgramDesktop::screen() {
    const int width = DisplayWidth(display_, DefaultScreen(display_));
    const int height = DisplayHeight(display_, DefaultScreen(display_));
    XImage *image =
        XGetImage(display_, DefaultRootWindow(display_), 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) return {};
    // Copies every row including any row padding. At 1280 pixels of 4 bytes each, a row is 5120
    // bytes.
    std::vector<char> pixels(image->data, image->data + image->bytes_per_line * height);
    XDestroyImage(image);
    return pixels;
}

void ProgramDesktop::screenshot(const std::string &step) {
    // What a step changed can reach the screen a little after the program reports
    // it: the picture is taken once the screen holds still (a blinking caret or a
    // sliding notice may keep it from doing so for a while, hence the bound).
    std::vector<char> pixels = screen();
    const auto end = std::chrono::steady_clock::now() + 2s;
    // Compares captures taken 100 ms apart. It stops at the first identical pair, or after 2 s
    // keeps the latest capture.
    while (std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(100ms);
        std::vector<char> again = screen();
        const bool still = again == pixels;
        pixels = std::move(again);
        if (still) break;
    }
    const int width = DisplayWidth(display_, DefaultScreen(display_));
    const int height = DisplayHeight(display_, DefaultScreen(display_));
    // The size check requires unpadded 4-byte pixels, 1280*1024*4 = 5242880 bytes at the server's
    // size. Anything else, including a failed capture, saves nothing.
    if (pixels.size() != static_cast<size_t>(width) * height * 4) return;
    // The screen (24 bits deep) comes as 32 bits a pixel, blue first.
    std::vector<guchar> rgb(static_cast<size_t>(width) * height * 3);
    // i steps over the 4-byte source pixels and o over the 3-byte output pixels.
    for (size_t i = 0, o = 0; o < rgb.size(); i += 4, o += 3) {
        rgb[o] = static_cast<guchar>(pixels[i + 2]);
        rgb[o + 1] = static_cast<guchar>(pixels[i + 1]);
        rgb[o + 2] = static_cast<guchar>(pixels[i]);
    }
    // The pixbuf borrows rgb's memory without a free function, so rgb must outlive it, which it
    // does until the unref below.
    GdkPixbuf *pixbuf = gdk_pixbuf_new_from_data(rgb.data(), GDK_COLORSPACE_RGB, FALSE, 8, width,
                                                 height, width * 3, nullptr, nullptr);
    // Step "sent" on desktop "first" gives e2e-shots/sent-first.png.
    const std::string path = shotFolder() + "/" + step + "-" + name_ + ".png";
    gdk_pixbuf_save(pixbuf, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(pixbuf);
}
