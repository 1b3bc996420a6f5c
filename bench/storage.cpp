// The history's operations on a msg.db of 100,000 messages of one contact and 1,000 of
// each of 50 others, each against plain Berkeley DB doing the same work in the same run:
// saveMsg (a journaled put and sync per message) against put-and-sync on an open handle
// without a journal, in a process the program's write hooks never entered, in the temp folder and
// in memory (/dev/shm); loading 50 and all messages against walks that decode nothing (one value at
// a time; in batches as loadMsgs reads; and in batches building the same list of separately
// allocated, blank messages, the like-for-like one), and the keys against a cursor walk; export and
// import of the 100,000 against a cursor walk putting into the other file. Prints each figure and
// its ratio to the baseline. Only an optimised build gives meaningful figures: under
// AddressSanitizer freed memory is held back, so every list is built in fresh pages and the list
// baseline costs more than loadMsgs itself.
#include "core/storage.h"

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/support/bench_folder.h"
#include "core/history_reader.h"
#include "core/records.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBusyMessages = 100000;
constexpr int kOtherContacts = 50;
constexpr int kOtherMessages = 1000;
const QID kBusy(10001);

const fs::path &benchDir() {
    static const fs::path dir = benchFolder("storage");
    return dir;
}
// A folder in memory, where a sync costs nothing and a save's own work shows; the temp
// folder where there is none.
fs::path memoryDir() {
    static const fs::path dir =
        fs::is_directory("/dev/shm") ? benchFolder("storage", "/dev/shm") : benchDir() / "memory";
    return dir;
}
std::string folder(const char *name, const fs::path &base = benchDir()) {
    return (base / name).string() + "/";
}

ZynMsg sampleMsg(const QID &qid, int serial) {
    ZynMsg msg;
    msg.type = MSG_TEXT;
    msg.flags = serial % 2 == 0 ? MSG_FLAG_INCOMING : 0;
    msg.qid = qid;
    msg.when = 1700000000 + static_cast<uint32_t>(serial);
    msg.text = "message " + std::to_string(serial) + " with some words in it /:) and more";
    msg.fontName = "SimSun";
    msg.fontSize = 9;
    msg.fontColor = 0xFF0000;
    return msg;
}

DB *rawOpen(const std::string &path) {
    DB *db = nullptr;
    if (db_create(&db, nullptr, 0) != 0) return nullptr;
    if (db->set_flags(db, DB_DUP) != 0 ||
        db->open(db, nullptr, path.c_str(), nullptr, DB_HASH, DB_CREATE, 0600) != 0) {
        db->close(db, 0);
        return nullptr;
    }
    return db;
}

bool rawPut(DB *db, const std::string &key, const ZynMsg &msg) {
    DBOutStream out;
    msg.save(out);
    DBC *cursor = nullptr;
    if (db->cursor(db, nullptr, &cursor, 0) != 0) return false;
    DBT k{}, d{};
    k.data = const_cast<char *>(key.data());
    k.size = static_cast<u_int32_t>(key.size());
    d.data = const_cast<uint8_t *>(out.data());
    d.size = static_cast<u_int32_t>(out.size());
    bool ok = cursor->put(cursor, &k, &d, DB_KEYFIRST) == 0;
    cursor->close(cursor);
    return ok;
}

// The history every benchmark starts from, written once through one handle, the busy
// contact's messages interleaved with the others'.
const std::string &sampleHistory() {
    static const std::string path = [] {
        fs::create_directories(benchDir() / "read");
        std::string file = folder("read") + "msg.db";
        DB *db = rawOpen(file);
        std::string busyKey = kBusy.toString();
        int other = 0;
        for (int i = 0; i < kBusyMessages; ++i) {
            rawPut(db, busyKey, sampleMsg(kBusy, i));
            if (i % 2 == 1 && other < kOtherContacts * kOtherMessages) {
                QID qid(20001 + static_cast<uint32_t>(other % kOtherContacts));
                rawPut(db, qid.toString(), sampleMsg(qid, other++));
            }
        }
        db->close(db, 0);
        return file;
    }();
    return path;
}

// A fresh copy of the sample history in a folder of its own.
std::string copyOfHistory(const char *name, const fs::path &base = benchDir()) {
    fs::create_directories(base / name);
    std::string file = folder(name, base) + "msg.db";
    fs::copy_file(sampleHistory(), file, fs::copy_options::overwrite_existing);
    return file;
}

size_t rawWalk(const std::string &path, int n) {
    DB *db = rawOpen(path);
    DBC *cursor = nullptr;
    db->cursor(db, nullptr, &cursor, 0);
    std::string key = kBusy.toString();
    DBT k{}, d{};
    k.data = key.data();
    k.size = static_cast<u_int32_t>(key.size());
    size_t count = 0, bytes = 0;
    for (int ok = cursor->get(cursor, &k, &d, DB_SET); ok == 0;
         ok = cursor->get(cursor, &k, &d, DB_NEXT_DUP)) {
        bytes += d.size;
        if (++count == static_cast<size_t>(n)) break;
    }
    cursor->close(cursor);
    db->close(db, 0);
    return count + bytes;
}

// The walk loadMsgs makes: the key's values in batches (DB_MULTIPLE) into a buffer of
// the size loadMsgs gives for n, handing each value's size to take, n of them (all for
// 0).
template <typename Take>
void bulkWalk(const std::string &path, int n, Take take) {
    DB *db = rawOpen(path);
    DBC *cursor = nullptr;
    db->cursor(db, nullptr, &cursor, 0);
    std::string key = kBusy.toString();
    DBT k{};
    k.data = key.data();
    k.size = static_cast<u_int32_t>(key.size());
    std::vector<uint8_t> buffer(n > 0 && n < 512 ? (n / 8 + 4) * 1024 : 64 * 1024);
    int count = 0;
    for (u_int32_t flag = DB_SET; n == 0 || count < n; flag = DB_NEXT_DUP) {
        DBT d{};
        d.data = buffer.data();
        d.ulen = static_cast<u_int32_t>(buffer.size());
        d.flags = DB_DBT_USERMEM;
        if (cursor->get(cursor, &k, &d, flag | DB_MULTIPLE) != 0) break;
        void *position = nullptr;
        DB_MULTIPLE_INIT(position, &d);
        for (;;) {
            void *value = nullptr;
            u_int32_t size = 0;
            DB_MULTIPLE_NEXT(position, &d, value, size);
            if (position == nullptr) break;
            take(size);
            if (++count == n) break;
        }
    }
    cursor->close(cursor);
    db->close(db, 0);
}

// Decodes nothing.
size_t rawBulkWalk(const std::string &path, int n) {
    size_t count = 0, bytes = 0;
    bulkWalk(path, n, [&](u_int32_t size) {
        bytes += size;
        ++count;
    });
    return count + bytes;
}

// Also builds what loadMsgs hands back, a list of separately allocated messages oldest
// first, each left blank: what the interface costs without decoding. The list is freed
// outside the walk, as loadMsgs's caller frees it.
size_t rawBulkList(const std::string &path, int n, std::list<std::unique_ptr<ZynMsg>> &msgs) {
    size_t bytes = 0;
    bulkWalk(path, n, [&](u_int32_t size) {
        bytes += size;
        msgs.push_front(std::make_unique<ZynMsg>());
    });
    return bytes;
}

void saveMsgBench(benchmark::State &state, const fs::path &base) {
    copyOfHistory("save", base);
    setDataDir(folder("save", base));
    int serial = 0;
    for (auto _ : state) {
        if (!saveMsg(sampleMsg(kBusy, serial++))) state.SkipWithError("saveMsg failed");
    }
    // Lets go of the kept handle.
    std::vector<std::string> keys;
    loadMsgKeys(keys);
}
// The program's write hooks are process-wide and stay once installed (by the first
// saveMsg), so plain put-and-sync runs in a child forked at start-up, before any
// benchmark, where they never were. It times the loops it is asked for and sends back
// the seconds each took.
class PlainWorker {
public:
    void start() {
        int requests[2], answers[2];
        if (::pipe(requests) != 0 || ::pipe(answers) != 0) return;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(requests[1]);
            ::close(answers[0]);
            serve(requests[0], answers[1]);
            ::_exit(0);
        }
        ::close(requests[0]);
        ::close(answers[1]);
        if (pid < 0) {
            ::close(requests[1]);
            ::close(answers[0]);
            return;
        }
        pid_ = pid;
        toWorker_ = requests[1];
        fromWorker_ = answers[0];
    }
    ~PlainWorker() {
        if (pid_ <= 0) return;
        ::close(toWorker_);
        ::close(fromWorker_);
        ::waitpid(pid_, nullptr, 0);
    }

    // Seconds for count puts and syncs into the history at path; negative on failure.
    double putSync(const std::string &path, int64_t count) {
        Request request{count, {}};
        if (pid_ <= 0 || path.size() >= sizeof request.path) return -1;
        std::memcpy(request.path, path.c_str(), path.size() + 1);
        double seconds = -1;
        if (::write(toWorker_, &request, sizeof request) != sizeof request ||
            ::read(fromWorker_, &seconds, sizeof seconds) != sizeof seconds) {
            return -1;
        }
        return seconds;
    }

private:
    struct Request {
        int64_t count;
        char path[1024];
    };

    static void serve(int requests, int answers) {
        Request request;
        while (::read(requests, &request, sizeof request) == sizeof request) {
            double seconds = -1;
            if (DB *db = rawOpen(request.path)) {
                std::string key = kBusy.toString();
                auto start = std::chrono::steady_clock::now();
                for (int64_t serial = 0; serial < request.count; ++serial) {
                    rawPut(db, key, sampleMsg(kBusy, static_cast<int>(serial)));
                    db->sync(db, 0);
                }
                seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                db->close(db, 0);
            }
            if (::write(answers, &seconds, sizeof seconds) != sizeof seconds) return;
        }
    }

    pid_t pid_ = -1;
    int toWorker_ = -1;
    int fromWorker_ = -1;
};

PlainWorker &plainWorker() {
    static PlainWorker worker;
    return worker;
}

void rawPutSyncBench(benchmark::State &state, const fs::path &base) {
    double seconds = plainWorker().putSync(copyOfHistory("raw-save", base), state.max_iterations);
    if (seconds < 0) {
        state.SkipWithError("the plain worker did not run");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(seconds / static_cast<double>(state.max_iterations));
}
void BM_SaveMsg(benchmark::State &state) {
    saveMsgBench(state, benchDir());
}
void BM_RawPutSync(benchmark::State &state) {
    rawPutSyncBench(state, benchDir());
}
void BM_SaveMsgInMemory(benchmark::State &state) {
    saveMsgBench(state, memoryDir());
}
void BM_RawPutSyncInMemory(benchmark::State &state) {
    rawPutSyncBench(state, memoryDir());
}

// Both list benchmarks free the previous list before the clock starts.
void loadMsgsBench(benchmark::State &state, int n) {
    sampleHistory();
    setDataDir(folder("read"));
    size_t loaded = 0;
    std::list<std::unique_ptr<ZynMsg>> msgs;
    for (auto _ : state) {
        state.PauseTiming();
        msgs.clear();
        state.ResumeTiming();
        loadMsgs(&kBusy, msgs, n);
        loaded = msgs.size();
    }
    state.counters["messages"] = static_cast<double>(loaded);
}
void BM_LoadMsgs50(benchmark::State &state) {
    loadMsgsBench(state, 50);
}
void BM_LoadMsgsAll(benchmark::State &state) {
    loadMsgsBench(state, 0);
}
void rawWalkBench(benchmark::State &state, int n) {
    const std::string &history = sampleHistory();
    for (auto _ : state) benchmark::DoNotOptimize(rawWalk(history, n));
}
void BM_RawWalk50(benchmark::State &state) {
    rawWalkBench(state, 50);
}
void BM_RawWalkAll(benchmark::State &state) {
    rawWalkBench(state, 0);
}
void rawBulkBench(benchmark::State &state, int n) {
    const std::string &history = sampleHistory();
    for (auto _ : state) benchmark::DoNotOptimize(rawBulkWalk(history, n));
}
void BM_RawBulkWalk50(benchmark::State &state) {
    rawBulkBench(state, 50);
}
void BM_RawBulkWalkAll(benchmark::State &state) {
    rawBulkBench(state, 0);
}
void rawBulkListBench(benchmark::State &state, int n) {
    const std::string &history = sampleHistory();
    std::list<std::unique_ptr<ZynMsg>> msgs;
    for (auto _ : state) {
        state.PauseTiming();
        msgs.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(rawBulkList(history, n, msgs));
    }
}
void BM_RawBulkList50(benchmark::State &state) {
    rawBulkListBench(state, 50);
}
void BM_RawBulkListAll(benchmark::State &state) {
    rawBulkListBench(state, 0);
}

void BM_LoadMsgKeys(benchmark::State &state) {
    sampleHistory();
    setDataDir(folder("read"));
    for (auto _ : state) {
        std::vector<std::string> keys;
        loadMsgKeys(keys);
        benchmark::DoNotOptimize(keys.size());
    }
}
void BM_RawKeyWalk(benchmark::State &state) {
    const std::string &history = sampleHistory();
    for (auto _ : state) {
        DB *db = rawOpen(history);
        DBC *cursor = nullptr;
        db->cursor(db, nullptr, &cursor, 0);
        DBT k{}, d{};
        size_t count = 0;
        while (cursor->get(cursor, &k, &d, DB_NEXT_NODUP) == 0) count += k.size;
        cursor->close(cursor);
        db->close(db, 0);
        benchmark::DoNotOptimize(count);
    }
}

std::string backupPath() {
    return (benchDir() / "backup.db").string();
}

void BM_ExportMsgs(benchmark::State &state) {
    sampleHistory();
    setDataDir(folder("read"));
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(backupPath());
        state.ResumeTiming();
        if (!exportMsgs(backupPath(), &kBusy)) state.SkipWithError("exportMsgs failed");
    }
}
// Copies the key's values into a new file as they come: the work export has to do.
void BM_RawExport(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(backupPath());
        state.ResumeTiming();
        DB *from = rawOpen(sampleHistory());
        DB *to = rawOpen(backupPath());
        DBC *cursor = nullptr;
        from->cursor(from, nullptr, &cursor, 0);
        std::string key = kBusy.toString();
        DBT k{}, d{};
        k.data = key.data();
        k.size = static_cast<u_int32_t>(key.size());
        for (int ok = cursor->get(cursor, &k, &d, DB_SET); ok == 0;
             ok = cursor->get(cursor, &k, &d, DB_NEXT_DUP)) {
            to->put(to, nullptr, &k, &d, 0);
        }
        cursor->close(cursor);
        from->close(from, 0);
        to->close(to, 0);
    }
}

// Both import the backup of the busy contact into a fresh copy of the history.
void BM_ImportMsgs(benchmark::State &state) {
    setDataDir(folder("import"));
    for (auto _ : state) {
        state.PauseTiming();
        if (!fs::exists(backupPath())) {
            setDataDir(folder("read"));
            exportMsgs(backupPath(), &kBusy);
            setDataDir(folder("import"));
        }
        copyOfHistory("import");
        state.ResumeTiming();
        if (!importMsgs(backupPath())) state.SkipWithError("importMsgs failed");
    }
}
void BM_RawImport(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        if (!fs::exists(backupPath())) {
            setDataDir(folder("read"));
            exportMsgs(backupPath(), &kBusy);
        }
        std::string history = copyOfHistory("raw-import");
        state.ResumeTiming();
        DB *from = rawOpen(backupPath());
        DB *to = rawOpen(history);
        DBC *cursor = nullptr;
        from->cursor(from, nullptr, &cursor, 0);
        DBT k{}, d{};
        while (cursor->get(cursor, &k, &d, DB_NEXT) == 0) to->put(to, nullptr, &k, &d, 0);
        cursor->close(cursor);
        from->close(from, 0);
        to->close(to, 0);
    }
}

// Keeps each benchmark's real time per iteration so the ratios can be printed after the
// usual table: the median of the repetitions when there are several (on a loaded machine
// run them with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true).
class TimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            if (run.error_occurred) continue;
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            const std::string &name = run.run_name.function_name;
            if (!median && medians.count(name) != 0) continue;
            if (median) medians.insert(name);
            times[name] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::set<std::string> medians;
};

}  // namespace

// Each benchmark and how long it runs: a fixed count of iterations, at least two
// seconds (0), or as the library decides (-1).
// Timed by the benchmark's clock, or by the plain worker's (manual).
struct Entry {
    const char *name;
    void (*run)(benchmark::State &);
    int iterations;
    benchmark::TimeUnit unit;
    bool manual = false;
};
const Entry kEntries[] = {
    {"BM_SaveMsg", BM_SaveMsg, 500, benchmark::kMicrosecond},
    {"BM_RawPutSync", BM_RawPutSync, 500, benchmark::kMicrosecond, true},
    {"BM_SaveMsgInMemory", BM_SaveMsgInMemory, 2000, benchmark::kMicrosecond},
    {"BM_RawPutSyncInMemory", BM_RawPutSyncInMemory, 2000, benchmark::kMicrosecond, true},
    {"BM_RawWalk50", BM_RawWalk50, 0, benchmark::kMicrosecond},
    {"BM_RawBulkWalk50", BM_RawBulkWalk50, 0, benchmark::kMicrosecond},
    {"BM_RawBulkList50", BM_RawBulkList50, 0, benchmark::kMicrosecond},
    {"BM_LoadMsgs50", BM_LoadMsgs50, 0, benchmark::kMicrosecond},
    {"BM_RawWalkAll", BM_RawWalkAll, 0, benchmark::kMillisecond},
    {"BM_RawBulkWalkAll", BM_RawBulkWalkAll, 0, benchmark::kMillisecond},
    {"BM_RawBulkListAll", BM_RawBulkListAll, 0, benchmark::kMillisecond},
    {"BM_LoadMsgsAll", BM_LoadMsgsAll, 0, benchmark::kMillisecond},
    {"BM_RawKeyWalk", BM_RawKeyWalk, -1, benchmark::kMillisecond},
    {"BM_LoadMsgKeys", BM_LoadMsgKeys, -1, benchmark::kMillisecond},
    {"BM_RawExport", BM_RawExport, 3, benchmark::kMillisecond},
    {"BM_ExportMsgs", BM_ExportMsgs, 3, benchmark::kMillisecond},
    {"BM_RawImport", BM_RawImport, 3, benchmark::kMillisecond},
    {"BM_ImportMsgs", BM_ImportMsgs, 3, benchmark::kMillisecond},
};

// A brief run (the test command's smoke run asks for one) runs each benchmark once.
void registerAll(bool brief) {
    for (const Entry &entry : kEntries) {
        benchmark::internal::Benchmark *bench =
            benchmark::RegisterBenchmark(entry.name, entry.run)->Unit(entry.unit);
        if (entry.manual) {
            bench->UseManualTime();
        } else {
            bench->UseRealTime();
        }
        if (brief) {
            bench->Iterations(1);
        } else if (entry.iterations > 0) {
            bench->Iterations(entry.iterations);
        } else if (entry.iterations == 0) {
            bench->MinTime(2);
        }
    }
}

int main(int argc, char **argv) {
    plainWorker().start();
    bool brief = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--benchmark_min_time=0") brief = true;
    }
    registerAll(brief);
    setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(benchDir());
    fs::remove_all(memoryDir());

    struct Pair {
        const char *label;
        const char *ours;
        const char *raw;
        double target;
    } pairs[] = {
        {"saveMsg, temp folder", "BM_SaveMsg", "BM_RawPutSync", 2.0},
        {"saveMsg, in memory", "BM_SaveMsgInMemory", "BM_RawPutSyncInMemory", 3.0},
        {"loadMsgs(qid, 50), step", "BM_LoadMsgs50", "BM_RawWalk50", 0},
        {"loadMsgs(qid, 50), bulk", "BM_LoadMsgs50", "BM_RawBulkWalk50", 1.2},
        {"loadMsgs(qid, all), step", "BM_LoadMsgsAll", "BM_RawWalkAll", 0},
        {"loadMsgs(qid, all), bulk", "BM_LoadMsgsAll", "BM_RawBulkWalkAll", 0},
        {"loadMsgs(qid, 50), list", "BM_LoadMsgs50", "BM_RawBulkList50", 0},
        {"loadMsgs(qid, all), list", "BM_LoadMsgsAll", "BM_RawBulkListAll", 1.3},
        {"loadMsgKeys", "BM_LoadMsgKeys", "BM_RawKeyWalk", 0},
        {"exportMsgs of 100,000", "BM_ExportMsgs", "BM_RawExport", 0},
        {"importMsgs of 100,000", "BM_ImportMsgs", "BM_RawImport", 0},
    };
#if defined(__SANITIZE_ADDRESS__)
    std::printf("built with AddressSanitizer: the figures below are not the program's\n");
#endif
    for (const Pair &pair : pairs) {
        auto ours = reporter.times.find(pair.ours);
        auto raw = reporter.times.find(pair.raw);
        if (ours == reporter.times.end() || raw == reporter.times.end()) continue;
        std::printf("%-28s %10.1f us, plain Berkeley DB %10.1f us, ratio %.2f", pair.label,
                    ours->second * 1e6, raw->second * 1e6, ours->second / raw->second);
        if (pair.target > 0) std::printf(" (target <= %.1f)", pair.target);
        std::printf("\n");
    }
    return 0;
}
