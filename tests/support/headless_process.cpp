/*
 * Starts the headless client with posix_spawn, with its standard input and output on pipes and its
 * standard error in a temporary log file. Commands are written as newline-terminated lines. Output
 * is read through poll into whole lines, and taken_ runs alongside lines_ so that waitFor hands
 * out each matching line only once. linesStartingWith and transcript ignore taken_. The destructor
 * ends input first and then waits for the child, killing it only if it outlives a five-second
 * grace period.
 */
#include "tests/support/headless_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The result is clamped at 0 because a negative timeout would make poll wait forever.
int millisecondsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

HeadlessProcess::HeadlessProcess(const std::string &program, uint16_t serverPort,
                                 std::vector<std::string> args) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "talvo-headless-log-XXXXXX").string();
    // mkstemp fills in the XXXXXX in place and opens the file, so pattern holds the real path
    // afterwards.
    int logFd = ::mkstemp(pattern.data());
    if (logFd < 0) return;
    diagnosticsPath_ = pattern;

    // The program gets program --port N and then the caller's own args; argv points into args,
    // which stays alive until the spawn.
    args.insert(args.begin(), {program, "--port", std::to_string(serverPort)});
    std::vector<char *> argv;
    for (std::string &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int toChild[2], fromChild[2];
    // The pipes are close-on-exec so the parent's ends do not leak into the child; dup2 onto
    // descriptors 0, 1 and 2 clears that flag on the child's copies.
    if (::pipe2(toChild, O_CLOEXEC) != 0) {
        ::close(logFd);
        return;
    }
    if (::pipe2(fromChild, O_CLOEXEC) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        ::close(logFd);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    posix_spawn_file_actions_adddup2(&actions, logFd, 2);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    ::close(logFd);
    inFd_ = toChild[1];
    outFd_ = fromChild[0];
}

HeadlessProcess::~HeadlessProcess() {
    if (inFd_ >= 0) ::close(inFd_);
    if (pid_ > 0) {
        // Without input it logs out and ends on its own.
        auto deadline = Clock::now() + std::chrono::seconds(5);
        // Checks every 10 ms until the child is reaped or the deadline passes, and a killed child
        // is still reaped.
        while (::waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (outFd_ >= 0) ::close(outFd_);
    if (!diagnosticsPath_.empty()) ::unlink(diagnosticsPath_.c_str());
}

void HeadlessProcess::kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void HeadlessProcess::send(const std::string &command) {
    std::string line = command + "\n";
    size_t done = 0;
    while (inFd_ >= 0 && done < line.size()) {
        ssize_t n = ::write(inFd_, line.data() + done, line.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

bool HeadlessProcess::readLines(int timeoutMs) {
    pollfd fd{outFd_, POLLIN, 0};
    // A single read of up to 4096 bytes per call; a partial last line stays in pending_ until its
    // newline arrives.
    if (outFd_ < 0 || ::poll(&fd, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(outFd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<size_t>(n));
    // Each complete line gets a taken_ entry at the same index.
    size_t end;
    while ((end = pending_.find('\n')) != std::string::npos) {
        lines_.push_back(pending_.substr(0, end));
        taken_.push_back(false);
        pending_.erase(0, end + 1);
    }
    return true;
}

std::string HeadlessProcess::waitFor(const std::string &prefix, int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t from = 0;
    for (;;) {
        // Lines already scanned without a match are skipped on later passes; only lines added by
        // the last readLines are checked.
        for (size_t i = from; i < lines_.size(); ++i) {
            if (!taken_[i] && lines_[i].rfind(prefix, 0) == 0) {
                taken_[i] = true;
                return lines_[i];
            }
        }
        from = lines_.size();
        int left = millisecondsLeft(deadline);
        if (left == 0) return {};
        readLines(left);
    }
}

// A command such as "msg 123 hi" uses the name "msg", so a reply of "sent msg 17" returns 17.
uint32_t HeadlessProcess::request(const std::string &command, int timeoutMs) {
    send(command);
    std::istringstream words(command);
    std::string name;
    words >> name;
    std::string line = waitFor("sent " + name + " ", timeoutMs);
    if (line.empty()) return 0;
    // 6 + name.size() skips "sent " (5 characters), the name and the space after it.
    return static_cast<uint32_t>(std::stoul(line.substr(6 + name.size())));
}

std::vector<std::string> HeadlessProcess::linesStartingWith(const std::string &prefix) {
    poll();
    std::vector<std::string> found;
    for (const std::string &line : lines_) {
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
}

std::string HeadlessProcess::transcript() {
    poll();
    std::string text = "--- lines:\n";
    for (const std::string &line : lines_) text += line + "\n";
    text += "--- diagnostics:\n";
    std::ifstream log(diagnosticsPath_);
    std::stringstream diagnostics;
    diagnostics << log.rdbuf();
    std::string all = diagnostics.str();
    // The end is what matters when something went wrong.
    constexpr size_t kTail = 4000;
    // Only the last 4000 characters of the log are kept, marked by a leading "...".
    if (all.size() > kTail) all = "..." + all.substr(all.size() - kTail);
    return text + all;
}
