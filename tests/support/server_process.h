#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Runs the test server program as a child process: started with the given options
// (and --port 0 unless a port is among them), stopped when this object goes.
class ServerProcess {
public:
    ServerProcess(const std::string &program, std::vector<std::string> args);
    ~ServerProcess();
    ServerProcess(const ServerProcess &) = delete;
    ServerProcess &operator=(const ServerProcess &) = delete;

    // Waits for the line that tells the port; false when the server ended instead.
    bool waitUntilListening(int timeoutMs = 10000);
    uint16_t port() const { return port_; }
    // Waits for the server to end on its own; its exit code, or -1.
    int waitForExit(int timeoutMs = 10000);
    // Stops the server as if it hung, and lets it go on: what comes meanwhile waits
    // unanswered in its socket.
    void pause();
    void resume();
    // Everything it wrote to standard output and standard error so far.
    std::string output();

private:
    bool readSome(int timeoutMs);

    pid_t pid_ = -1;
    int outFd_ = -1;
    std::string output_;
    uint16_t port_ = 0;
};
