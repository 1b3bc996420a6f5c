// The message manager against the storage it reads, on a contact with 100,000 stored
// messages. Opening the manager on the contact until its first screen is drawn: at most
// 2x loading the messages (loadMsgs) plus opening it on a contact without messages (the
// window's own cost, which must not grow with the history). Exporting the contact as
// text: at most 2x copying its messages into a backup (exportMsgs).
#include <benchmark/benchmark.h>
#include <wx/app.h>

#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>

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
const QID kBusy(10002);
const QID kQuiet(10003);

struct History {
    History() {
        char pattern[] = "/tmp/talvo-bench-XXXXXX";
        folder = mkdtemp(pattern);
        setDataDir(folder + "/");
        storeHistory(kBusy, kMessages);
        for (QID qid : {kBusy, kQuiet}) {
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
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    ZynLink link{theApp->linkBridge};
    std::vector<ContactFolder> folders{
        {"friends", {}}, {"visitors", {}}, {"groups", {}}, {"strangers", {}}, {"blacklist", {}}};
};

History &history() {
    static History *shared = new History();
    return *shared;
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

}  // namespace
