// An acknowledged request between the client session and the test server over
// loopback (a keep-alive: 28 bytes out, the 24-byte reply that acknowledges it back),
// against a plain UDP echo of the same 28 bytes in the same run, the physical floor.
// Prints requests per second, the median round trip of each and their ratio, round by
// round, then the medians over the rounds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/server_child.h"
#include "core/link.h"
#include "core/udp_session.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/loopback.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kRequestBytes = UDP_HEADER_SIZE + 8;  // a keep-alive on the wire

double medianOf(std::vector<double> &samples) {
    if (samples.empty()) return 0;
    std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
    return samples[samples.size() / 2];
}

// A thread that sends every datagram back where it came from.
class EchoServer {
public:
    EchoServer() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = loopbackAddress(0);
        socklen_t length = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            uint8_t buffer[UDP_MAX_DATAGRAM];
            for (;;) {
                sockaddr_in from{};
                socklen_t fromLength = sizeof from;
                ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0,
                                       reinterpret_cast<sockaddr *>(&from), &fromLength);
                if (n <= 0) return;  // shut down
                ::sendto(fd_, buffer, static_cast<size_t>(n), 0,
                         reinterpret_cast<sockaddr *>(&from), fromLength);
            }
        });
    }
    ~EchoServer() {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    uint16_t port() const { return port_; }

private:
    int fd_;
    uint16_t port_ = 0;
    std::thread thread_;
};

// The session's sockets are watched by the wx event loop, as in the program.
wxEventLoopBase &eventLoop() {
    static wxEventLoopBase *loop = [] {
        static int argc = 1;
        static char name[] = "bench";
        static char *argv[] = {name, nullptr};
        wxInitialize(argc, argv);
        wxEventLoopBase *made = wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop();
        wxEventLoopBase::SetActive(made);
        return made;
    }();
    return *loop;
}

// The session's diagnostic lines ("packet N is ACKed") are part of its cost; they go
// to /dev/null so they do not mix with the report.
class QuietStdout {
public:
    QuietStdout() : saved_(::dup(1)) {
        std::fflush(stdout);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(null);
    }
    ~QuietStdout() {
        std::fflush(stdout);
        ::dup2(saved_, 1);
        ::close(saved_);
    }

private:
    int saved_;
};

void report(benchmark::State &state, std::vector<double> &samples) {
    state.counters["median_us"] = medianOf(samples);
    state.SetItemsProcessed(state.iterations());
}

void BM_PlainUdpEcho(benchmark::State &state) {
    EchoServer echo;
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in server = loopbackAddress(echo.port());
    ::connect(fd, reinterpret_cast<sockaddr *>(&server), sizeof server);
    uint8_t request[kRequestBytes] = {0, 1};
    uint8_t reply[UDP_MAX_DATAGRAM];
    std::vector<double> samples;
    for (auto _ : state) {
        auto start = Clock::now();
        ::send(fd, request, sizeof request, 0);
        if (::recv(fd, reply, sizeof reply, 0) <= 0) state.SkipWithError("no echo");
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    ::close(fd);
    report(state, samples);
}
BENCHMARK(BM_PlainUdpEcho)->UseRealTime();

void BM_SessionKeepAlive(benchmark::State &state) {
    wxEventLoopBase &loop = eventLoop();
    ServerChild server;
    if (server.port() == 0) {
        state.SkipWithError("the test server did not start");
        return;
    }
    QuietStdout quiet;
    FakeLinkUi ui;
    ZynLink link(ui);
    SeededRandom random(1);
    UdpSession session(&link, random);
    session.connect("127.0.0.1", server.port());
    // One account, logged in; from then on every keep-alive is encrypted.
    link.myInfo.passwd = "password";
    session.registerNewUin(link.myInfo);
    auto pumpUntilQuiet = [&] {
        auto deadline = Clock::now() + std::chrono::seconds(2);
        while (!session.sendQueue().empty() && Clock::now() < deadline) loop.DispatchTimeout(100);
        return session.sendQueue().empty();
    };
    pumpUntilQuiet();
    link.myInfo.qid.uin = 10001;
    session.login("password", STATUS_ONLINE);
    if (!pumpUntilQuiet() || ui.calls.empty() || ui.calls.back() != "onLoginReply 0 2130706433") {
        state.SkipWithError("could not log in");
        return;
    }
    std::vector<double> samples;
    for (auto _ : state) {
        auto start = Clock::now();
        session.sendKeepAlive();
        if (!pumpUntilQuiet()) state.SkipWithError("keep-alive not answered");
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    session.logout();
    report(state, samples);
}
BENCHMARK(BM_SessionKeepAlive)->UseRealTime();

// The median round trip of each benchmark in one round: the median over its repetitions
// (each repetition reports the median of its own round trips), or the "median"
// aggregate when only aggregates are reported.
class RoundReporter : public benchmark::ConsoleReporter {
public:
    bool ReportContext(const Context &context) override {
        if (contextShown_) return true;
        contextShown_ = true;
        return ConsoleReporter::ReportContext(context);
    }
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            auto it = run.counters.find("median_us");
            if (it == run.counters.end() || run.error_occurred) continue;
            const std::string &name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration) {
                repetitions_[name].push_back(it->second.value);
            } else if (run.aggregate_name == "median") {
                aggregates_[name] = it->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // This round's median for the benchmark, 0 when it gave none; starts the next round.
    double take(const std::string &name) {
        double median = 0;
        if (!repetitions_[name].empty()) {
            median = medianOf(repetitions_[name]);
        } else {
            median = aggregates_[name];
        }
        repetitions_.erase(name);
        aggregates_.erase(name);
        return median;
    }

private:
    bool contextShown_ = false;
    std::map<std::string, std::vector<double>> repetitions_;
    std::map<std::string, double> aggregates_;
};

// Rounds of both benchmarks, one after the other: one round alone can read anything
// from half to five times the real ratio when another process takes a core.
constexpr int kRounds = 5;

}  // namespace

int main(int argc, char **argv) {
    // A brief run (the test command's smoke run asks for one) makes one round.
    bool brief = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--benchmark_min_time=0") brief = true;
    }
    benchmark::Initialize(&argc, argv);
    RoundReporter reporter;
    std::vector<double> sessions, echoes, ratios;
    for (int round = 1; round <= (brief ? 1 : kRounds); ++round) {
        benchmark::RunSpecifiedBenchmarks(&reporter);
        double echo = reporter.take("BM_PlainUdpEcho");
        double session = reporter.take("BM_SessionKeepAlive");
        if (echo <= 0 || session <= 0) continue;
        std::printf("round %d: session %.1f us, plain echo %.1f us, ratio %.2f\n", round, session,
                    echo, session / echo);
        sessions.push_back(session);
        echoes.push_back(echo);
        ratios.push_back(session / echo);
    }
    if (!ratios.empty()) {
        std::printf(
            "median of %zu paired rounds: session %.1f us, plain echo %.1f us, ratio %.2f\n",
            ratios.size(), medianOf(sessions), medianOf(echoes), medianOf(ratios));
    }
    benchmark::Shutdown();
    return 0;
}
