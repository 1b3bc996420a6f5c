// A receiver of direct messages killed with SIGKILL in the middle of a burst, and what
// its history holds at the next start. The receiver is a process of its own on the
// program's receive path (peer session, message listener, link, history); the sender is
// the test, speaking the peer protocol and counting the acknowledgements it reads.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/link.h"
#include "core/records.h"
#include "core/storage_journal.h"
#include "core/tcp_session.h"
#include "core/user_files.h"
#include "tests/support/dying_page_writer.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_link_ui.h"
#include "tests/support/fake_peer.h"
#include "tests/support/peer_link.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace peer_bytes;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kReceiverUin = 5001;
constexpr uint32_t kSenderUin = 5002;
constexpr int kBurst = 200;

// Shared with the receiver child.
struct Shared {
    std::atomic<uint16_t> port;
    // The serial of the message last handed to the history, -1 before the first.
    std::atomic<int> storing;
};

std::string textForm(int serial) {
    return "burst #" + std::to_string(serial) +
           "\xFF"
           "Sans\xFF"
           "9\xFF"
           "0\xFF"
           "0";
}

int serialOf(const ZynMsg &msg) {
    return std::atoi(msg.text.c_str() + std::string("burst #").size());
}

// Keeps what arrives as the program's incoming messages do: into the history first, and
// taken only when the history took it. With cutAt set, the save of that message dies
// after cutAfterWrites page writes.
class StoringUi : public FakeLinkUi {
public:
    StoringUi(Shared &shared, int cutAt, long cutAfterWrites)
        : shared_(shared), cutAt_(cutAt), cutAfterWrites_(cutAfterWrites) {}
    bool onRecvMsg(std::unique_ptr<ZynMsg> msg) override {
        const int serial = serialOf(*msg);
        shared_.storing = serial;
        if (serial == cutAt_) {
            dyingPageWritesLeft() = cutAfterWrites_;
            setPageWriter(dyingPageWriter);
        }
        return saveMsg(*msg);
    }

private:
    Shared &shared_;
    int cutAt_;
    long cutAfterWrites_;
};

[[noreturn]] void runReceiver(Shared &shared, const std::string &folder, int cutAt,
                              long cutAfterWrites) {
    setDataDir(folder);
    StoringUi ui(shared, cutAt, cutAfterWrites);
    ZynLink link(ui);
    goOnline(link, kReceiverUin, INADDR_LOOPBACK);
    shared.port = link.getListenPort("message");
    for (;;) pumpFor(1000);
}

// The sending side of one direct session, on a blocking socket of the test's.
class Sender {
public:
    explicit Sender(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(port);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr *>(&to), sizeof to) == 0;
        write(frame(packet(TCP_HELLO, kSenderUin, u8(1))));
    }
    ~Sender() { ::close(fd_); }

    bool connected() const { return connected_; }
    // Direct messages are numbered downwards from 0xFFFFFFFE, each number once.
    void send(int serial) {
        static uint32_t nextSeq = 0xFFFFFFFF;
        serials_[--nextSeq] = serial;
        write(frame(
            packet(TCP_MSG, kSenderUin,
                   u32(nextSeq) + u8(MSG_TEXT) + u32(1000 + serial) + text(textForm(serial)))));
    }
    // Reads acknowledgements until `count` have come, the receiver is gone, or timeout.
    void readAcks(size_t count, std::chrono::milliseconds timeout) {
        const auto end = Clock::now() + timeout;
        while (acked.size() < count && !ended_) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
            pollfd watched{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&watched, 1, static_cast<int>(left.count())) <= 0)
                return;
            char buffer[4096];
            const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
            if (n <= 0) {
                ended_ = true;
                return;
            }
            bytes_.append(buffer, static_cast<size_t>(n));
            takeFrames();
        }
    }
    // Everything the receiver acknowledged before it went.
    void readUntilGone() { readAcks(kBurst + 1, std::chrono::seconds(10)); }

    std::set<int> acked;

private:
    void write(const std::string &bytes) {
        (void)::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    void takeFrames() {
        while (bytes_.size() >= 2) {
            const size_t length =
                (static_cast<uint8_t>(bytes_[0]) << 8) | static_cast<uint8_t>(bytes_[1]);
            if (bytes_.size() < 2 + length) return;
            const PeerPacket ack(bytes_.substr(2, length));
            bytes_.erase(0, 2 + length);
            if (ack.cmd != TCP_MSG_ACK) continue;
            auto sent = serials_.find(readU32(ack.body, 0));
            ASSERT_NE(sent, serials_.end()) << "an acknowledgement of nothing sent";
            EXPECT_TRUE(acked.insert(sent->second).second) << "#" << sent->second << " twice";
            serials_.erase(sent);
        }
    }

    int fd_ = -1;
    bool connected_ = false;
    bool ended_ = false;
    std::string bytes_;
    std::map<uint32_t, int> serials_;
};

class DirectBurstKill : public ::testing::Test {
protected:
    void SetUp() override {
        void *memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(memory, MAP_FAILED);
        shared = new (memory) Shared{};
    }
    void TearDown() override {
        stopReceiver();
        munmap(shared, sizeof(Shared));
    }

    // A receiver on the history in the folder `history`; its port, 0 when it did not
    // come up.
    uint16_t startReceiver(int cutAt = -1, long cutAfterWrites = 0) {
        shared->port = 0;
        shared->storing = -1;
        receiver = fork();
        if (receiver == 0) runReceiver(*shared, history, cutAt, cutAfterWrites);
        const auto end = Clock::now() + std::chrono::seconds(20);
        while (shared->port == 0 && Clock::now() < end && !receiverEnded()) usleep(1000);
        return shared->port;
    }
    bool receiverEnded() {
        int status = 0;
        if (receiver <= 0 || waitpid(receiver, &status, WNOHANG) != receiver) return false;
        receiver = -1;
        killedBySigkill = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        return true;
    }
    void killReceiver() {
        if (receiver > 0) ::kill(receiver, SIGKILL);
        waitForReceiver();
    }
    void waitForReceiver() {
        if (receiver <= 0) return;
        int status = 0;
        waitpid(receiver, &status, 0);
        receiver = -1;
        killedBySigkill = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    void stopReceiver() {
        if (receiver > 0) killReceiver();
    }

    // How often each serial is in the sender's history, as the next start finds it
    // (the first open undoes a save cut short).
    std::map<int, int> stored() {
        setDataDir(history);
        QID sender(kSenderUin);
        std::list<std::unique_ptr<ZynMsg>> msgs;
        std::map<int, int> counts;
        if (!loadMsgs(&sender, msgs, 0)) return counts;
        for (const auto &msg : msgs) ++counts[serialOf(*msg)];
        return counts;
    }

    TempFolder folder;
    std::string history;
    Shared *shared = nullptr;
    pid_t receiver = -1;
    bool killedBySigkill = false;
};

TEST_F(DirectBurstKill, AcknowledgedMessagesAreStoredOnceAndTheRestComeAgain) {
    struct Case {
        const char *name;
        int cutAt;             // the message whose save the kill cuts, -1 none
        long cutAfterWrites;   // page writes of that save before the kill
        size_t killAfterAcks;  // else killed from outside once this many were read
    };
    const Case cases[] = {
        {"cut at the first page write of the first save", 0, 0, 0},
        {"cut between two page writes mid-burst", 40, 1, 0},
        {"killed from outside mid-burst", -1, 0, 30},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        history = folder.path() + "/" + std::to_string(++round) + "/";
        std::filesystem::create_directories(history);
        const uint16_t port = startReceiver(c.cutAt, c.cutAfterWrites);
        ASSERT_NE(port, 0) << "the receiver did not come up";
        std::set<int> acked;
        {
            Sender sender(port);
            ASSERT_TRUE(sender.connected());
            for (int serial = 0; serial < kBurst; ++serial) sender.send(serial);
            if (c.cutAt < 0) {
                sender.readAcks(c.killAfterAcks, std::chrono::seconds(20));
                killReceiver();
            }
            sender.readUntilGone();
            waitForReceiver();
            acked = sender.acked;
        }
        EXPECT_TRUE(killedBySigkill);
        EXPECT_LT(acked.size(), size_t{kBurst}) << "the kill came after the burst";
        if (c.cutAt >= 0) {
            EXPECT_EQ(shared->storing, c.cutAt);
            EXPECT_EQ(acked.size(), size_t(c.cutAt));
            EXPECT_EQ(acked.count(c.cutAt), 0u) << "acknowledged, its save cut short";
        }

        // Every acknowledged message is there once; nothing is there twice. The only one
        // there without an acknowledgement can be the one whose save had returned when
        // the kill came: the sender cannot tell it from a lost one.
        std::map<int, int> atNextStart = stored();
        std::set<int> storedUnacked;
        for (int serial = 0; serial < kBurst; ++serial) {
            const int count = atNextStart.count(serial) ? atNextStart[serial] : 0;
            if (acked.count(serial)) {
                EXPECT_EQ(count, 1) << "acknowledged #" << serial;
            } else {
                EXPECT_LE(count, 1) << "#" << serial;
                if (count == 1) storedUnacked.insert(serial);
            }
        }
        EXPECT_LE(storedUnacked.size(), 1u);
        if (c.cutAt >= 0) {
            EXPECT_TRUE(storedUnacked.empty()) << "the cut save was not undone";
        }

        // The sender's wait runs out and what was not acknowledged comes again; this
        // time the receiver lives.
        ASSERT_NE(startReceiver(), 0) << "the receiver did not start again";
        {
            Sender sender(shared->port);
            ASSERT_TRUE(sender.connected());
            size_t resent = 0;
            for (int serial = 0; serial < kBurst; ++serial) {
                if (acked.count(serial)) continue;
                sender.send(serial);
                ++resent;
            }
            sender.readAcks(resent, std::chrono::seconds(30));
            EXPECT_EQ(sender.acked.size(), resent);
        }
        killReceiver();
        std::map<int, int> afterResend = stored();
        for (int serial = 0; serial < kBurst; ++serial) {
            EXPECT_EQ(afterResend[serial], 1 + static_cast<int>(storedUnacked.count(serial)))
                << "#" << serial;
        }
    }
}

}  // namespace
