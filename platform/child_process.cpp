/*
 * Runs a child program with its standard output on a pipe and reports how it ended. runChild
 * starts a thread that does all the child's work through runHere: spawnWithOutput starts the child
 * writing into the pipe, takeOutput feeds the pipe to the handler under a stall deadline, and a
 * reap loop collects the status. Meanwhile the calling thread waits on a condition variable,
 * calling the set ChildWait every 100 ms, then joins the thread and returns its result.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// runChild reads this once, at its start, so a setChildWait during a run affects only later runs.
ChildWait *childWait = nullptr;

pid_t spawnWithOutput(const std::string &program, const std::vector<std::string> &args,
                      int outputFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // dup2 onto standard output clears the close-on-exec flag the pipe end was made with, so in
    // the child this copy alone survives exec.
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The program ignores SIGPIPE and may block signals on its threads; the child
    // starts with neither.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // argv needs mutable char pointers, so the strings are copied into owned, which must outlive
    // the posix_spawn call.
    std::vector<std::string> owned;
    owned.push_back(program);
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &arg : owned) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Reads the child's output until it closes it, it stalls or the handler refuses more.
void takeOutput(int fd, int stallLimitMs, const ChildOutput &onOutput, ChildEnd &end) {
    // Example: with stallLimitMs 5000, a child writing every 4 s runs on; one silent for 5 s gets
    // timedOut.
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(stallLimitMs);
    uint8_t buffer[64 * 1024];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            end.timedOut = true;
            return;
        }
        pollfd watch{fd, POLLIN, 0};
        int ready = ::poll(&watch, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A poll timeout loops back to the top, where the passed deadline is caught.
        if (ready <= 0) continue;
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the child closed its output: it is ending
        if (!onOutput(buffer, static_cast<size_t>(n))) {
            end.stopped = true;
            return;
        }
        deadline = Clock::now() + std::chrono::milliseconds(stallLimitMs);
    }
}

// Spawns, reads and reaps on the calling thread (the child's parent thread).
ChildEnd runHere(const std::string &program, const std::vector<std::string> &args, int stallLimitMs,
                 const ChildOutput &onOutput) {
    ChildEnd end;
    int pipeFds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; it gets only the copy dup2 makes.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return end;
    pid_t pid = spawnWithOutput(program, args, pipeFds[1]);
    ::close(pipeFds[1]);
    if (pid < 0) {
        ::close(pipeFds[0]);
        return end;
    }
    end.started = true;
    takeOutput(pipeFds[0], stallLimitMs, onOutput, end);
    ::close(pipeFds[0]);

    // A child that closed its output may still linger: it gets one more stall's time.
    bool killed = end.timedOut || end.stopped;
    if (killed) ::kill(pid, SIGKILL);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(stallLimitMs);
    int status = 0;
    for (;;) {
        // A killed child is waited for blocking; otherwise WNOHANG polls every 2 ms so a lingering
        // child can still be killed at the deadline.
        pid_t reaped = ::waitpid(pid, &status, killed ? 0 : WNOHANG);
        if (reaped == pid) break;
        if (reaped < 0 && errno == EINTR) continue;
        if (reaped < 0) return end;
        // A child still alive one stall after closing its output is killed and marked timed out;
        // the next pass then blocks until it is reaped.
        if (Clock::now() >= deadline) {
            end.timedOut = killed = true;
            ::kill(pid, SIGKILL);
            continue;
        }
        ::usleep(2000);
    }
    // A killed child reports no exit code, even one that exited before the signal arrived.
    if (killed) return end;
    end.exited = WIFEXITED(status);
    if (end.exited) end.exitCode = WEXITSTATUS(status);
    return end;
}

}  // namespace

ChildEnd runChild(const std::string &program, const std::vector<std::string> &args,
                  int stallLimitMs, const ChildOutput &onOutput) {
    ChildEnd end;
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    // This thread owns the child from spawn to reap, and onOutput runs on it rather than on the
    // caller's thread.
    std::thread parent([&] {
        ChildEnd result = runHere(program, args, stallLimitMs, onOutput);
        std::lock_guard<std::mutex> lock(mutex);
        end = result;
        done = true;
        changed.notify_all();
    });
    ChildWait *const wait = childWait;
    bool waited = false;
    const Clock::time_point start = Clock::now();
    std::unique_lock<std::mutex> lock(mutex);
    while (!done) {
        if (wait == nullptr) {
            changed.wait(lock, [&] { return done; });
            break;
        }
        if (changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; })) break;
        // The lock is released around waiting() so the thread can store its result meanwhile.
        lock.unlock();
        waited = true;
        wait->waiting(static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count()));
        lock.lock();
    }
    lock.unlock();
    // The join makes sure the thread is done with the locals it captured by reference before they
    // go out of scope.
    parent.join();
    // ended follows only a run that called waiting at least once.
    if (waited) wait->ended();
    return end;
}

void setChildWait(ChildWait *wait) {
    childWait = wait;
}
