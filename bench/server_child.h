#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

// talvo-server as a child process on free ports, with the options given. Its output
// stays connected until it ends, so that a late line cannot stop it with a broken pipe.
class ServerChild {
public:
    explicit ServerChild(std::vector<std::string> options = {}) {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        std::vector<std::string> args = {TALVO_SERVER_PATH, "--port", "0"};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char *> argv;
        for (std::string &arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        output_ = pipeFds[0];
        // Other lines (the HTTP tunnel's) may come before the one with the UDP port.
        static const std::string listening = "listening on UDP port ";
        std::string line = waitForLine(listening, 10000);
        size_t at = line.find(listening);
        if (at != std::string::npos) {
            port_ = static_cast<uint16_t>(std::stoi(line.substr(at + listening.size())));
        }
    }
    ~ServerChild() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
    }
    ServerChild(const ServerChild &) = delete;
    ServerChild &operator=(const ServerChild &) = delete;

    uint16_t port() const { return port_; }

    // The next line of its output that holds text; empty when none comes in time.
    std::string waitForLine(const std::string &text, int timeoutMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        std::string line;
        while (pid_ > 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd ready{output_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
            char c;
            if (::read(output_, &c, 1) != 1) break;
            if (c != '\n') {
                line += c;
            } else if (line.find(text) != std::string::npos) {
                return line;
            } else {
                line.clear();
            }
        }
        return {};
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    uint16_t port_ = 0;
};
