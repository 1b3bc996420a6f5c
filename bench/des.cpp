// Throughput of our block cipher against OpenSSL's DES on the same data in the same
// run, and the ratio ours/OpenSSL. Our cipher runs the sixteen rounds without the
// initial and final permutations, so OpenSSL is measured through DES_encrypt2, which
// does the same, not DES_ecb_encrypt, which adds them.
#include "core/des.h"

#include <benchmark/benchmark.h>
#include <openssl/des.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kBufferBytes = 64 * 1024;
const uint8_t kKey[8] = {'p', 'a', 's', 's', 'w', 'o', 'r', 'd'};

std::vector<uint8_t> sampleData() {
    std::vector<uint8_t> data(kBufferBytes);
    std::mt19937 gen(42);
    for (auto &b : data) b = static_cast<uint8_t>(gen());
    return data;
}

void BM_Ours(benchmark::State &state) {
    desInit(0);
    desSetKey(kKey);
    std::vector<uint8_t> data = sampleData();
    for (auto _ : state) {
        for (size_t off = 0; off < data.size(); off += 8) desEncrypt(data.data() + off);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
BENCHMARK(BM_Ours);

// Single DES is deprecated in OpenSSL 3; it is what we measure against.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
void BM_OpenSSL(benchmark::State &state) {
    DES_cblock key;
    std::copy(kKey, kKey + 8, key);
    DES_key_schedule schedule;
    DES_set_key_unchecked(&key, &schedule);
    std::vector<uint8_t> data = sampleData();
    for (auto _ : state) {
        for (size_t off = 0; off < data.size(); off += 8) {
            DES_LONG halves[2];
            std::memcpy(halves, data.data() + off, sizeof halves);
            DES_encrypt2(halves, &schedule, DES_ENCRYPT);
            std::memcpy(data.data() + off, halves, sizeof halves);
        }
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}
#pragma GCC diagnostic pop
BENCHMARK(BM_OpenSSL);

// Keeps each benchmark's rate so the ratio can be printed after the usual table.
class RateReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            // With repetitions, the mean stands for the benchmark.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
            auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end()) rates[run.run_name.function_name] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    RateReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto ours = reporter.rates.find("BM_Ours");
    auto openssl = reporter.rates.find("BM_OpenSSL");
    if (ours == reporter.rates.end() || openssl == reporter.rates.end()) return 0;
    double oursMb = ours->second / 1e6, opensslMb = openssl->second / 1e6;
    std::printf(
        "ours %.1f MB/s, OpenSSL DES rounds without permutations %.1f MB/s, ratio ours/OpenSSL "
        "%.2f (target >= 1.0)\n",
        oursMb, opensslMb, oursMb / opensslMb);
    return 0;
}
