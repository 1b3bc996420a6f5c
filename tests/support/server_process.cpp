/*
 * Runs the server program as a child process whose standard output and standard error share one
 * pipe, and gathers that text into output_ through readSome. waitUntilListening reads the port
 * from the server's own line, and waitForExit reaps the server. pause and resume stop and continue
 * it, and the destructor ends it even while paused.
 */
#include "tests/support/server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

ServerProcess::ServerProcess(const std::string &program, std::vector<std::string> args) {
    bool hasPort = false;
    for (const std::string &arg : args) hasPort = hasPort || arg == "--port";
    // Only an exact "--port" argument counts. Otherwise "--port 0" goes first, and
    // waitUntilListening reads back the port the server picked.
    if (!hasPort) args.insert(args.begin(), {"--port", "0"});
    args.insert(args.begin(), program);
    std::vector<char *> argv;
    for (std::string &arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    // posix_spawn does not search PATH, so program must be a path. On failure pid_ is -1, and
    // reads just meet end of file.
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    outFd_ = pipeFds[0];
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        // A paused server ends only once it runs again.
        ::kill(pid_, SIGCONT);
        ::waitpid(pid_, nullptr, 0);
    }
    if (outFd_ >= 0) ::close(outFd_);
}

bool ServerProcess::readSome(int timeoutMs) {
    pollfd fd{outFd_, POLLIN, 0};
    // False on a closed pipe, a timeout or a poll error, and at end of file below; each call
    // appends at most 4096 bytes.
    if (outFd_ < 0 || ::poll(&fd, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(outFd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<size_t>(n));
    return true;
}

bool ServerProcess::waitUntilListening(int timeoutMs) {
    static const std::string listening = "listening on UDP port ";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t at;
    // The whole line, so that the number is complete.
    while ((at = output_.find(listening)) == std::string::npos ||
           output_.find('\n', at) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Ends when time runs out or readSome fails, which includes the server ending and closing
        // its output.
        if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) return false;
    }
    // For "listening on UDP port 5123\n", stoi reads 5123 and stops at the newline.
    port_ = static_cast<uint16_t>(std::stoi(output_.substr(at + listening.size())));
    return true;
}

int ServerProcess::waitForExit(int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // Reads what is left in the pipe without waiting, so output() also has the last lines.
            while (readSome(0)) {
            }
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        readSome(10);
    }
    // Also -1 on time-out; pid_ stays set, so the destructor still kills and reaps the server.
    return -1;
}

std::string ServerProcess::output() {
    while (readSome(0)) {
    }
    return output_;
}

void ServerProcess::pause() {
    if (pid_ <= 0 || ::kill(pid_, SIGSTOP) != 0) return;
    // Stopped for sure before the test goes on.
    int status = 0;
    ::waitpid(pid_, &status, WUNTRACED);
}

void ServerProcess::resume() {
    if (pid_ > 0) ::kill(pid_, SIGCONT);
}
