#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Runs the headless client program as a child process against a server on loopback:
// commands go to its standard input, its lines (events and answers) are read back.
// Its diagnostic lines go to a file of its own, shown by transcript().
class HeadlessProcess {
public:
    HeadlessProcess(const std::string &program, uint16_t serverPort,
                    std::vector<std::string> args = {});
    // Ends its input, so that it logs out and ends; killed when it does not.
    ~HeadlessProcess();
    HeadlessProcess(const HeadlessProcess &) = delete;
    HeadlessProcess &operator=(const HeadlessProcess &) = delete;

    void send(const std::string &command);
    // Sends a request command and returns the sequence number it went out with, 0
    // when the client did not say.
    uint32_t request(const std::string &command, int timeoutMs = 10000);
    // The first line not yet taken that starts with prefix, taken now; empty when none
    // came within the time.
    std::string waitFor(const std::string &prefix, int timeoutMs = 10000);
    // Every line so far that starts with prefix, taken or not.
    std::vector<std::string> linesStartingWith(const std::string &prefix);
    // Reads what has come so far without waiting.
    void poll() { readLines(0); }
    // Ends the process at once, without a logout.
    void kill();
    // Every line so far and its diagnostics, for failure messages.
    std::string transcript();

private:
    bool readLines(int timeoutMs);

    pid_t pid_ = -1;
    int inFd_ = -1;
    int outFd_ = -1;
    std::string diagnosticsPath_;
    std::string pending_;
    std::vector<std::string> lines_;
    std::vector<bool> taken_;
};
