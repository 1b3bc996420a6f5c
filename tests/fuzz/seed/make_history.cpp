// make_fuzz_history OUT [--messages N] [--damaged COUNT FOLDER]
//
// Writes OUT, a history as the program stores it: 300 messages (or N) of a fixed seed, text
// messages with fonts (some long enough for overflow pages), automatic replies, system
// messages, authorisation and session requests, among eight parties, so that busy
// parties keep their messages on duplicate pages of their own. The seed history in the
// import_msgs corpus is such a file.
//
// With --damaged, also COUNT damaged copies in FOLDER (damaged-0000.db, ...), each with 40
// bytes at random places set to random values, from a fixed seed too: the copies a probe
// runs through import, backup and sign-in. They are made, not kept.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/storage.h"
#include "core/user_files.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kHistorySeed = 20261217;
constexpr uint32_t kDamageSeed = 42;
constexpr int kMessages = 300;
constexpr int kDamagedBytes = 40;

// The generator's own draws: mt19937's sequence is the same everywhere, the standard
// distributions' is not.
class Draws {
public:
    explicit Draws(uint32_t seed) : engine_(seed) {}
    uint32_t below(uint32_t bound) { return engine_() % bound; }
    std::string text(size_t size) {
        static const char kWords[][8] = {
            "hello", "/:)", "ok", "\xc4\xe3\xba\xc3", "see", "8pm", "\xba\xc3\xb5\xc4",
            "?",     "bye", "/:D"};
        std::string out;
        while (out.size() < size) {
            if (!out.empty()) out += below(9) == 0 ? "\r\n" : " ";
            out += kWords[below(std::size(kWords))];
        }
        return out.substr(0, size);
    }

private:
    std::mt19937 engine_;
};

ZynMsg makeMessage(Draws &draws, uint32_t when) {
    static const uint32_t kParties[] = {10002, 10003, 10004, 10005, 10006, 10007, 20001, 0};
    ZynMsg msg;
    msg.when = when;
    msg.flags = static_cast<uint8_t>(draws.below(4));
    // Two busy parties, the rest now and then.
    uint32_t pick = draws.below(10);
    msg.qid = QID(kParties[pick < 4 ? 0 : pick < 7 ? 1 : pick - 5]);
    if (draws.below(6) == 0) msg.qid.domain = "10.0.0." + std::to_string(1 + draws.below(9));
    uint32_t kind = draws.below(20);
    if (kind < 14) {
        msg.type = MSG_TEXT;
        msg.text =
            draws.text(draws.below(12) == 0 ? 1000 + draws.below(2500) : 5 + draws.below(120));
        msg.fontName = draws.below(2) ? "\xcb\xce\xcc\xe5" : "Sans";
        msg.fontSize = static_cast<uint8_t>(9 + draws.below(8));
        msg.fontColor = draws.below(0x1000000);
        msg.fontStyle = static_cast<uint8_t>(draws.below(8));
    } else if (kind < 16) {
        msg.type = MSG_AUTO_REPLY;
        msg.text = draws.text(20);
    } else if (kind < 17) {
        msg.type = MSG_AUTH_REQUEST;
        msg.text = std::to_string(draws.below(85)) + "\xff" + "nick" + "\xff" + draws.text(30);
    } else if (kind < 18) {
        msg.type = MSG_SESSION_REQUEST;
        msg.text = "chess\xffplay?\xff" + std::to_string(4000 + draws.below(1000));
    } else {
        msg.type = MSG_ADDED;
        msg.qid = QID(SYSTEM_UIN);
        msg.text = draws.text(40);
    }
    return msg;
}

bool makeHistory(const fs::path &out, int messages) {
    fs::path work = fs::temp_directory_path() / ("make_fuzz_history." + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    setDataDir(work.string() + "/");
    Draws draws(kHistorySeed);
    uint32_t when = 1700000000;
    bool ok = true;
    for (int i = 0; i < messages && ok; ++i) {
        when += 1 + draws.below(3600);
        ok = saveMsg(makeMessage(draws, when));
    }
    std::vector<std::string> keys;
    ok = ok && loadMsgKeys(keys);  // closes the history
    std::error_code error;
    ok = ok && fs::copy_file(work / "msg.db", out, fs::copy_options::overwrite_existing, error);
    fs::remove_all(work, error);
    return ok;
}

bool makeDamaged(const fs::path &history, int count, const fs::path &folder) {
    std::ifstream in(history, std::ios::binary);
    const std::string whole(std::istreambuf_iterator<char>(in), {});
    if (whole.empty()) return false;
    fs::create_directories(folder);
    Draws draws(kDamageSeed);
    for (int n = 0; n < count; ++n) {
        std::string copy = whole;
        for (int i = 0; i < kDamagedBytes; ++i) {
            copy[draws.below(static_cast<uint32_t>(copy.size()))] =
                static_cast<char>(draws.below(256));
        }
        char name[32];
        std::snprintf(name, sizeof name, "damaged-%04d.db", n);
        std::ofstream(folder / name, std::ios::binary) << copy;
    }
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    int messages = kMessages;
    if (args.size() >= 3 && args[1] == "--messages") {
        messages = std::atoi(args[2].c_str());
        args.erase(args.begin() + 1, args.begin() + 3);
    }
    if (messages <= 0 || !(args.size() == 1 || (args.size() == 4 && args[1] == "--damaged"))) {
        std::fprintf(stderr, "usage: %s OUT [--messages N] [--damaged COUNT FOLDER]\n", argv[0]);
        return 2;
    }
    if (!makeHistory(args[0], messages)) {
        std::fprintf(stderr, "%s: the history could not be written\n", argv[0]);
        return 1;
    }
    if (args.size() == 4 && !makeDamaged(args[0], std::atoi(args[2].c_str()), args[3])) return 1;
    return 0;
}
