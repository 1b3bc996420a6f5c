#include "platform/sound.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/replaceable.h"

extern char **environ;

namespace {

// Runs an audio player as a child of its own, never through a shell, so a file name
// is only ever a file name. Finished children are reaped at the next play.
class ProcessSoundPlayer : public SoundPlayer {
public:
    bool play(const std::string &file) override {
        reapFinished();
        if (file.empty() || access(file.c_str(), R_OK) != 0) return false;
        for (const char *program : {"paplay", "aplay"}) {
            if (spawn(program, file)) return true;
        }
        return false;
    }

private:
    bool spawn(const char *program, const std::string &file) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::string name = program;
        std::string endOfOptions = "--";
        std::string path = file;
        char *argv[] = {name.data(), endOfOptions.data(), path.data(), nullptr};
        pid_t pid = 0;
        int error = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error != 0) return false;
        children_.push_back(pid);
        return true;
    }

    void reapFinished() {
        std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
    }

    std::vector<pid_t> children_;
};

ProcessSoundPlayer processPlayer;
Replaceable<SoundPlayer> current(processPlayer);

}  // namespace

SoundPlayer &soundPlayer() {
    return current.get();
}

void setSoundPlayer(SoundPlayer *player) {
    current.replace(player);
}
