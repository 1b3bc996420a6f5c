// What signing in costs before the server is asked: MainSession::signIn's local steps
// (enter and lock the account folder, read user.db, check the history, start the user)
// for an account whose history holds 1,000,000 messages (one busy contact with 500,000,
// 100 others with 5,000 each) against one without a history, both with the same
// user.db. Between two sign-ins the user is signed out, as the program does, which
// closes the history cleanly. The checked variants remove the mark of that clean close
// before each sign-in, as a killed program leaves it: the history is then checked.
// The server is 127.0.0.1 on a port nobody answers; the login request goes nowhere.
#include <benchmark/benchmark.h>
#include <db.h>

#include <filesystem>
#include <string>

#include "bench/support/bench_folder.h"
#include "bench/support/plain_messages.h"
#include "core/history_reader.h"
#include "core/link.h"
#include "core/records.h"
#include "core/storage.h"
#include "tests/support/fake_data_protection.h"
#include "tests/support/fake_link_ui.h"
#include "tests/ui/main/session_view_fake.h"
#include "ui/widgets/zynet_model.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kWithHistory = 10001;
constexpr uint32_t kWithout = 10002;
constexpr int kBusyMessages = 500000;
constexpr int kOtherContacts = 100;
constexpr int kOtherMessages = 5000;

const fs::path &benchDir() {
    static const fs::path dir = benchFolder("sign_in");
    return dir;
}

std::string folderOf(uint32_t uin) {
    return (benchDir() / std::to_string(uin)).string() + "/";
}

// An account as a sign-in and a clean sign-out leave it, with 100 contacts and, for
// kWithHistory, its history.
void makeAccount(uint32_t uin, const ZynetModel &layout) {
    fs::create_directories(folderOf(uin));
    setDataDir(folderOf(uin));
    ZynOption options;
    options.host = "127.0.0.1";
    options.port = 9;
    ZynUser user;
    user.qid = QID(uin);
    user.passwd = "secret";
    if (!saveOptions(options) || !saveUser(user) || !saveFolders(layout)) std::abort();
    for (int i = 0; i < kOtherContacts; ++i) {
        ZynContact contact;
        contact.qid = QID(20000 + static_cast<uint32_t>(i));
        contact.nick = "friend " + std::to_string(i);
        if (!saveContact(contact)) std::abort();
    }
    if (uin == kWithHistory) {
        DB *db = openDataDB("msg.db", true);
        putMessages(db, 30000, kBusyMessages);
        for (int i = 0; i < kOtherContacts; ++i) {
            putMessages(db, 20000 + static_cast<uint32_t>(i), kOtherMessages);
        }
        db->close(db, 0);
    }
    setDataDir(std::string());
}

class SignIn {
public:
    SignIn() {
        view.root = benchDir().string();
        for (const char *name : {"friends", "web", "groups", "strangers", "blacklist"})
            list.addFolder(name);
    }
    void once(uint32_t uin, benchmark::State &state) {
        if (session.signIn(QID(uin), "secret") != SignInOutcome::SignedIn) {
            state.SkipWithError("not signed in");
        }
    }
    void signOut() { session.unloadUser(); }
    const ZynetModel &layout() const { return list; }

private:
    FakeDataProtection protection;
    FakeLinkUi ui;
    ZynLink link{ui};
    ZynetModel list{fakeTimers()};
    FakeSessionView view;
    MainSession session{link, list, view, fakeTimers()};
};

void signInTimes(benchmark::State &state, uint32_t uin, bool checked) {
    SignIn signIn;
    static const bool made = [&signIn] {
        makeAccount(kWithHistory, signIn.layout());
        makeAccount(kWithout, signIn.layout());
        return true;
    }();
    (void)made;
    // The first sign-in checks the history and, signed out, marks it.
    signIn.once(uin, state);
    signIn.signOut();
    for (auto _ : state) {
        if (checked) {
            state.PauseTiming();
            fs::remove(folderOf(uin) + "msg.db.closed");
            state.ResumeTiming();
        }
        signIn.once(uin, state);
        state.PauseTiming();
        signIn.signOut();
        state.ResumeTiming();
    }
}

void BM_SignInWithMillionMessages(benchmark::State &state) {
    signInTimes(state, kWithHistory, false);
}
void BM_SignInWithoutHistory(benchmark::State &state) {
    signInTimes(state, kWithout, false);
}
void BM_SignInWithMillionMessagesChecked(benchmark::State &state) {
    signInTimes(state, kWithHistory, true);
}

}  // namespace

BENCHMARK(BM_SignInWithMillionMessages)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignInWithoutHistory)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignInWithMillionMessagesChecked)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
    setConfigDir((benchDir() / "config").string() + "/");
    fs::create_directories(benchDir() / "config");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(benchDir(), ignored);
    return 0;
}
