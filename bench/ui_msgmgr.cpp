// The message manager against the storage it reads, on a contact with 100,000 stored
// messages. Opening the manager on the contact until its first screen is drawn: at most
// 2x loading the messages (loadMsgs) plus opening it on a contact without messages (the
// window's own cost, which must not grow with the history). Exporting the contact as
// text: at most 2x copying its messages into a backup (exportMsgs). The memory a closed
// manager leaves behind: the private dirty memory once it has been opened on a contact
// and closed (read after the window's deletion), on 100,000 messages less on 1,000, at
// most 2 MB; each reading in a fresh process of this program, which nothing has grown
// before.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/benchmarks_end.h"
#include "bench/support/stored_history.h"
#include "core/link.h"
#include "core/records.h"
#include "core/storage.h"
#include "platform/gui/text_codec.h"
#include "ui/app/zyn_app.h"
#include "ui/history/msg_export_model.h"
#include "ui/history/msg_list_view.h"
#include "ui/history/msg_mgr_wnd.h"

namespace {

constexpr int kMessages = 100000;
constexpr int kFewMessages = 1000;
const QID kBusy(10002);
const QID kQuiet(10003);
const QID kFew(10004);
// Set in the fresh process that takes one reading: "<data folder> <number> <out file>".
constexpr const char *kProbeVariable = "TALVO_BENCH_MSGMGR_PROBE";

// The stored history and a signed-in user who has its owners as contacts. Made with
// the messages, or over a folder that already holds them.
struct History {
    History() {
        char pattern[] = "/tmp/talvo-bench-XXXXXX";
        folder = mkdtemp(pattern);
        owned = true;
        setDataDir(folder + "/");
        storeHistory(kBusy, kMessages);
        storeHistory(kFew, kFewMessages);
        addContacts();
    }
    explicit History(const std::string &stored) : folder(stored) {
        setDataDir(folder + "/");
        addContacts();
    }
    void addContacts() {
        for (QID qid : {kBusy, kQuiet, kFew}) {
            link.contacts.push_back(std::make_unique<ZynContact>());
            link.contacts.back()->qid = qid;
            link.contacts.back()->nick = "friend";
            folders[0].contacts.push_back(link.contacts.back().get());
        }
        link.myInfo.qid = QID(10001);
        link.myInfo.nick = "me";
    }
    ~History() {
        std::error_code ignored;
        if (owned) std::filesystem::remove_all(folder, ignored);
    }
    History(const History &) = delete;
    History &operator=(const History &) = delete;

    std::string folder;
    bool owned = false;
    ZynLink link{theApp->linkBridge};
    std::vector<ContactFolder> folders{
        {"friends", {}}, {"visitors", {}}, {"groups", {}}, {"strangers", {}}, {"blacklist", {}}};
};

History &history() {
    return SharedFixture<History>();
}

void openManager(benchmark::State &state, const QID &qid) {
    History &h = history();
    for (auto _ : state) {
        auto *manager = new CMsgMgrWnd(h.link, h.folders);
        manager->ShowContact(&qid);
        manager->Update();
        wxYield();
        state.PauseTiming();
        if (qid == kBusy && manager->list().GetItemCount() != kMessages)
            state.SkipWithError("the list does not hold the history");
        manager->close();
        wxYield();
        state.ResumeTiming();
    }
}

void BM_OpenOn100000(benchmark::State &state) {
    openManager(state, kBusy);
}
BENCHMARK(BM_OpenOn100000)->Unit(benchmark::kMillisecond);

void BM_OpenOnNone(benchmark::State &state) {
    openManager(state, kQuiet);
}
BENCHMARK(BM_OpenOnNone)->Unit(benchmark::kMillisecond);

void BM_LoadMsgs100000(benchmark::State &state) {
    history();
    for (auto _ : state) {
        std::list<std::unique_ptr<ZynMsg>> msgs;
        loadMsgs(&kBusy, msgs, 0);
        benchmark::DoNotOptimize(msgs);
    }
}
BENCHMARK(BM_LoadMsgs100000)->Unit(benchmark::kMillisecond);

void BM_TextExport100000(benchmark::State &state) {
    History &h = history();
    ExportTexts texts;
    texts.partner = textToGbk(StringFromId(506));
    texts.system = textToGbk(StringFromId(178));
    texts.msgText = [](const ZynMsg &msg) { return textToGbk(GetMsgText(msg)); };
    std::string path = h.folder + "/export.txt";
    for (auto _ : state) {
        TextExport file;
        WriteOwnerBlock(file, h.link, MsgOwner::Party(kBusy.toString()), texts);
        if (!file.saveTo(path)) state.SkipWithError("the export was not written");
    }
}
BENCHMARK(BM_TextExport100000)->Unit(benchmark::kMillisecond);

void BM_ExportMsgs100000(benchmark::State &state) {
    History &h = history();
    std::string path = h.folder + "/export.bak";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(path);
        state.ResumeTiming();
        if (!exportMsgs(path, &kBusy)) state.SkipWithError("the backup was not written");
    }
}
BENCHMARK(BM_ExportMsgs100000)->Unit(benchmark::kMillisecond);

// The private dirty memory of this process (kB), 0 when unreadable.
long privateDirtyKb() {
    std::ifstream in("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Private_Dirty:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
    }
    return 0;
}

// In the fresh process: opens the manager on the contact, closes it, lets the idle time
// delete the window and writes the private dirty memory then to the out file.
void ProbeAfterClose(benchmark::State &state) {
    std::string folder, out;
    uint32_t uin = 0;
    {
        std::istringstream fields(std::getenv(kProbeVariable));
        fields >> folder >> uin >> out;
    }
    History h(folder);
    QID qid(uin);
    long dirtyKb = 0;
    for (auto _ : state) {
        wxWeakRef<CMsgMgrWnd> manager(new CMsgMgrWnd(h.link, h.folders));
        manager->ShowContact(&qid);
        manager->Update();
        wxYield();
        if (manager->list().GetItemCount() == 0) state.SkipWithError("the list shows nothing");
        manager->close();
        while (manager) {
            wxTheApp->ProcessIdle();
            wxYield();
        }
        dirtyKb = privateDirtyKb();
    }
    std::ofstream(out) << dirtyKb << "\n";
}
const bool probeRegistered =
    std::getenv(kProbeVariable) != nullptr &&
    benchmark::RegisterBenchmark("ProbeAfterClose", ProbeAfterClose)->Iterations(1) != nullptr;

// One reading of ProbeAfterClose in a fresh process of this program; 0 when it failed.
long dirtyAfterCloseKb(const std::string &folder, const QID &qid) {
    std::string out = folder + "/probe.txt";
    std::filesystem::remove(out);
    std::string probe =
        std::string(kProbeVariable) + "=" + folder + " " + std::to_string(qid.uin) + " " + out;
    std::vector<std::string> environment = {probe};
    for (char **variable = environ; *variable != nullptr; ++variable) {
        if (std::string(*variable).rfind(kProbeVariable, 0) != 0) environment.push_back(*variable);
    }
    std::vector<char *> envp;
    for (std::string &variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--benchmark_filter=^ProbeAfterClose/";
    char *argv[] = {self.data(), filter.data(), nullptr};
    // Its report would only repeat what this one says.
    posix_spawn_file_actions_t quietOutput;
    posix_spawn_file_actions_init(&quietOutput);
    posix_spawn_file_actions_addopen(&quietOutput, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int spawned = posix_spawn(&child, self.c_str(), &quietOutput, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&quietOutput);
    if (spawned != 0) return 0;
    int status = 0;
    waitpid(child, &status, 0);
    long kb = 0;
    std::ifstream(out) >> kb;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? kb : 0;
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void BM_DirtyAfterClose(benchmark::State &state) {
    History &h = history();
    std::vector<double> few, busy;
    for (auto _ : state) {
        // Alternately first, so that neither always runs on a machine the other has
        // just left.
        for (int round = 0; round < 3; ++round) {
            long fewKb = 0, busyKb = 0;
            if (round % 2 == 1) busyKb = dirtyAfterCloseKb(h.folder, kBusy);
            fewKb = dirtyAfterCloseKb(h.folder, kFew);
            if (round % 2 == 0) busyKb = dirtyAfterCloseKb(h.folder, kBusy);
            if (fewKb == 0 || busyKb == 0) {
                state.SkipWithError("a reading process failed");
                return;
            }
            few.push_back(static_cast<double>(fewKb));
            busy.push_back(static_cast<double>(busyKb));
        }
    }
    double fewKb = median(few), busyKb = median(busy);
    state.counters["few_kb"] = fewKb;
    state.counters["busy_kb"] = busyKb;
    state.counters["left_kb"] = busyKb - fewKb;
    std::printf(
        "private dirty after the manager was opened and closed, medians of %zu readings:\n"
        "%d messages %7.0f kB, %d messages %7.0f kB, left by the larger %5.0f kB "
        "(target <= 2048)\n",
        few.size(), kFewMessages, fewKb, kMessages, busyKb, busyKb - fewKb);
}
BENCHMARK(BM_DirtyAfterClose)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
