// What checking the account's history at sign-in costs: the checking reader run on a
// msg.db of 100,000 messages of one contact and 1,000 of each of 50 others (verify, then a
// walk of every pair, in a process of its own), against a walk of every pair in this
// process without verification, which is what reading it unchecked would cost at least.
// Also reading a backup of the busy contact through the reader, as import and back up
// selected do, against the same walk of the backup.
#include <benchmark/benchmark.h>
#include <db.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/support/bench_folder.h"
#include "bench/support/plain_messages.h"
#include "core/history_reader.h"
#include "core/records.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBusyMessages = 100000;
constexpr int kOtherContacts = 50;
constexpr int kOtherMessages = 1000;

const fs::path &benchDir() {
    static const fs::path dir = benchFolder("history_check");
    return dir;
}

DB *rawOpen(const std::string &path, u_int32_t flags) {
    DB *db = nullptr;
    db_create(&db, nullptr, 0);
    db->set_flags(db, DB_DUP);
    if (db->open(db, nullptr, path.c_str(), nullptr, DB_HASH, flags, 0600) != 0) {
        db->close(db, 0);
        return nullptr;
    }
    return db;
}

const std::string &historyPath() {
    static const std::string path = [] {
        fs::create_directories(benchDir());
        std::string made = (benchDir() / "msg.db").string();
        DB *db = rawOpen(made, DB_CREATE);
        putMessages(db, 10001, kBusyMessages);
        for (int i = 0; i < kOtherContacts; ++i) putMessages(db, 20000 + i, kOtherMessages);
        db->close(db, 0);
        return made;
    }();
    return path;
}

const std::string &backupPath() {
    static const std::string path = [] {
        fs::create_directories(benchDir());
        std::string made = (benchDir() / "busy.bak").string();
        DB *db = rawOpen(made, DB_CREATE);
        putMessages(db, 10001, kBusyMessages);
        db->close(db, 0);
        return made;
    }();
    return path;
}

size_t rawWalk(const std::string &path) {
    DB *db = rawOpen(path, DB_RDONLY);
    DBC *cursor = nullptr;
    db->cursor(db, nullptr, &cursor, 0);
    DBT k{}, d{};
    size_t pairs = 0;
    while (cursor->get(cursor, &k, &d, DB_NEXT) == 0) ++pairs;
    cursor->close(cursor);
    db->close(db, 0);
    return pairs;
}

void BM_CheckHistory(benchmark::State &state) {
    const std::string &path = historyPath();
    for (auto _ : state) {
        if (checkHistoryFile(path).outcome != HistoryCheck::Whole)
            state.SkipWithError("check failed");
    }
}
void BM_RawHistoryWalk(benchmark::State &state) {
    const std::string &path = historyPath();
    for (auto _ : state) benchmark::DoNotOptimize(rawWalk(path));
}
void BM_ReadBackup(benchmark::State &state) {
    const std::string &path = backupPath();
    for (auto _ : state) {
        std::vector<HistoryRecord> records;
        if (readHistoryFile(path, records) != HistoryRead::Read) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(records.size());
    }
}
void BM_RawBackupWalk(benchmark::State &state) {
    const std::string &path = backupPath();
    for (auto _ : state) benchmark::DoNotOptimize(rawWalk(path));
}

}  // namespace

BENCHMARK(BM_CheckHistory)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawHistoryWalk)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBackup)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawBackupWalk)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
    setHistoryReaderPath(TALVO_HISTORY_READER_PATH);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(benchDir(), ignored);
    return 0;
}
