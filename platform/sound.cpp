#include "platform/sound.h"

#include <canberra.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

#include "platform/replaceable.h"

namespace {

SoundOutcome checkReadable(const std::string &file) {
    if (file.empty()) return SoundOutcome::FileMissing;
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (in && in.peek() != std::ifstream::traits_type::eof()) return SoundOutcome::Started;
    if (in) return SoundOutcome::NotASound;  // empty
    return errno == ENOENT || errno == ENOTDIR ? SoundOutcome::FileMissing
                                               : SoundOutcome::Unreadable;
}

// Plays through libcanberra, which reads the file itself and hands it to the desktop's
// sound server or the sound card, on threads of its own: nothing here waits for the
// sound. The file is checked first, because the library's drivers answer a missing
// device with the same code as a missing file.
class CanberraSoundPlayer : public SoundPlayer {
public:
    ~CanberraSoundPlayer() override {
        if (context_) ca_context_destroy(context_);
    }

    SoundOutcome play(const std::string &file) override {
        SoundOutcome readable = checkReadable(file);
        if (readable != SoundOutcome::Started) return readable;
        // Made on first use, and again after a failure: a sound server may start later.
        if (!context_ && ca_context_create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            return SoundOutcome::NoDevice;
        }
        const int result = ca_context_play(context_, 0, CA_PROP_MEDIA_FILENAME, file.c_str(),
                                           CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
        switch (result) {
            case CA_SUCCESS:
                return SoundOutcome::Started;
            case CA_ERROR_CORRUPT:
            case CA_ERROR_NOTSUPPORTED:
                return SoundOutcome::NotASound;
            case CA_ERROR_ACCESS:
                return SoundOutcome::Unreadable;
            case CA_ERROR_NOTFOUND:  // the file was there: the device was not
            case CA_ERROR_NODRIVER:
            case CA_ERROR_NOTAVAILABLE:
            case CA_ERROR_DISCONNECTED:
                forgetContext();
                return SoundOutcome::NoDevice;
            default:
                std::fprintf(stderr, "Talvo: sound %s not played: %s\n", file.c_str(),
                             ca_strerror(result));
                forgetContext();
                return SoundOutcome::Failed;
        }
    }

private:
    void forgetContext() {
        ca_context_destroy(context_);
        context_ = nullptr;
    }

    ca_context *context_ = nullptr;
};

CanberraSoundPlayer canberraPlayer;
Replaceable<SoundPlayer> current(canberraPlayer);

}  // namespace

SoundPlayer &soundPlayer() {
    return current.get();
}

void setSoundPlayer(SoundPlayer *player) {
    current.replace(player);
}
