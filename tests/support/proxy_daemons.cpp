/*
 * Starts a real dante or tinyproxy for one test, and makes throwaway system accounts for it.
 * launch fills a config template from the source tree with a free port and a method or auth line,
 * and writes it into the daemon's own TempFolder. It then spawns the daemon with its output going
 * to output.log, and returns only once the port accepts connections. The destructor stops the
 * daemon by its pid. SystemAccount drives userdel, useradd and chpasswd through run, retrying
 * while the password files are locked.
 */
#include "tests/support/proxy_daemons.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/support/loopback.h"

extern char **environ;

namespace {

std::string readFile(const std::string &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void replace(std::string &text, const std::string &placeholder, const std::string &value) {
    // The search goes on after the inserted value, so a value that itself contains the placeholder
    // is not replaced again.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

// The templates are in the source tree (never __FILE__, which a compiler cache may
// have made relative to a build folder that is not the test's working folder).
std::string templatePath(const std::string &name) {
    return std::string(TALVO_SOURCE_DIR) + "/tests/proxy/" + name;
}

// A successful connect on loopback means the daemon's listener is up; the probe socket is closed
// at once.
bool accepting(uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to = loopbackAddress(port);
    const bool ok = connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0;
    close(fd);
    return ok;
}

// Runs a program to its end, with input on its standard input; its exit status.
int run(const std::vector<std::string> &args, const std::string &input = "") {
    // The child reads the pipe's read end as standard input, and O_CLOEXEC keeps the write end out
    // of the child. Closing the write end after writing gives the child end of file.
    int toChild[2];
    if (pipe2(toChild, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (const std::string &arg : args) argv.push_back(const_cast<char *>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(toChild[0]);
    if (error == 0 && !input.empty()) (void)!write(toChild[1], input.data(), input.size());
    close(toChild[1]);
    if (error != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Binding port 0 lets the kernel pick a free port, which getsockname reads back. The socket is
// closed before returning, so the port is only known free as of that moment.
uint16_t freeTcpPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

std::unique_ptr<ProxyDaemon> ProxyDaemon::startDante(const std::string &method,
                                                     const std::string &templateName) {
    std::unique_ptr<ProxyDaemon> daemon(new ProxyDaemon);
    const std::string conf = daemon->folder_.path() + "/danted.conf";
    const std::string pidFile = daemon->folder_.path() + "/danted.pid";
    const char *const argv[] = {"danted",        "-f", conf.c_str(), "-p",
                                pidFile.c_str(), "-N", "1",          nullptr};
    // nullptr when the template is empty or missing, when the daemon cannot start, or when it ends
    // early or does not listen within ten seconds.
    if (!daemon->launch(templateName, "danted.conf", method, argv)) return nullptr;
    return daemon;
}

std::unique_ptr<ProxyDaemon> ProxyDaemon::startTinyproxy(const std::string &user,
                                                         const std::string &password) {
    std::unique_ptr<ProxyDaemon> daemon(new ProxyDaemon);
    const std::string conf = daemon->folder_.path() + "/tinyproxy.conf";
    const char *const argv[] = {"tinyproxy", "-d", "-c", conf.c_str(), nullptr};
    // Without a user name the auth line is empty, so no BasicAuth line goes into the config.
    const std::string auth = user.empty() ? "" : "BasicAuth " + user + " " + password;
    if (!daemon->launch("tinyproxy.conf.in", "tinyproxy.conf", auth, argv)) return nullptr;
    return daemon;
}

bool ProxyDaemon::launch(const std::string &templateName, const std::string &confName,
                         const std::string &methodOrAuth, const char *const *argv) {
    port_ = freeTcpPort();
    std::string conf = readFile(templatePath(templateName));
    if (conf.empty()) return false;
    replace(conf, "@PORT@", std::to_string(port_));
    // Both placeholders get the same value, so one argument serves either daemon's template.
    replace(conf, "@METHOD@", methodOrAuth);
    replace(conf, "@AUTH@", methodOrAuth);
    std::ofstream(folder_.path() + "/" + confName) << conf;
    // The daemon drops to nobody: its folder must stay readable.
    std::filesystem::permissions(
        folder_.path(), std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);

    const std::string log = folder_.path() + "/output.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error is a duplicate of the log opened as standard output, so output() returns both
    // streams in the order they were written.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    const int error =
        posix_spawnp(&pid_, argv[0], &actions, nullptr, const_cast<char *const *>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        pid_ = -1;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (accepting(port_)) return true;
        int status = 0;
        // A daemon that already ended is reaped here and pid_ is cleared, so the destructor does
        // not signal a pid that could be reused.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // pid_ still holds the running daemon, so it is stopped by the destructor when startDante or
    // startTinyproxy drops the object.
    return false;
}

ProxyDaemon::~ProxyDaemon() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // After SIGTERM there are 250 checks 20 ms apart, about five seconds, before SIGKILL and a
    // blocking wait.
    for (int waited = 0; waited < 250; ++waited) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

std::string ProxyDaemon::output() const {
    return readFile(folder_.path() + "/output.log");
}

namespace {

// The account tools fail at once while another run holds the password files' lock
// (exit status 1, or 10 for the group file): they are tried again for a while.
int runPatiently(const std::vector<std::string> &args, const std::string &input = "") {
    int status = -1;
    // Up to 100 tries 50 ms apart, about five seconds. Any status other than 1 or 10, success
    // included, is returned at once.
    for (int attempt = 0; attempt < 100; ++attempt) {
        status = run(args, input);
        if (status != 1 && status != 10) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return status;
}

void removeLeftovers(const std::string &stem) {
    std::ifstream passwd("/etc/passwd");
    for (std::string line; std::getline(passwd, line);) {
        // With stem "proxyuser", the name "proxyuser4321" passes the checks below and its digits
        // give pid 4321. It is deleted only if kill(4321, 0) reports no such process. "proxyuser",
        // "proxyuserx" and names with other stems are skipped.
        const std::string name = line.substr(0, line.find(':'));
        if (name.size() <= stem.size() || name.compare(0, stem.size(), stem) != 0) continue;
        const std::string digits = name.substr(stem.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t owner = static_cast<pid_t>(std::stol(digits));
        if (kill(owner, 0) != 0 && errno == ESRCH) runPatiently({"userdel", name});
    }
}

}  // namespace

SystemAccount::SystemAccount(const std::string &stem, const std::string &password)
    : name_(stem + std::to_string(getpid())) {
    // Without root nothing is created and ok() reports false.
    if (geteuid() != 0) return;
    removeLeftovers(stem);
    // Deletes any account already under this name, left by an earlier run that had the same
    // process id.
    runPatiently({"userdel", name_});
    // The account gets no home folder, no group of its own and the nologin shell. chpasswd reads
    // "name:password" from standard input, and ok_ holds only when both tools exit with 0.
    ok_ = runPatiently({"useradd", "-M", "-N", "-s", "/usr/sbin/nologin", name_}) == 0 &&
          runPatiently({"chpasswd"}, name_ + ":" + password + "\n") == 0;
}

SystemAccount::~SystemAccount() {
    if (geteuid() == 0) runPatiently({"userdel", name_});
}
