#include "core/storage_journal.h"

#include <db.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/records.h"
#include "core/storage.h"

namespace {

// Journals of version 1 sum their records byte by byte, version 2 a word at a time, and
// version 3 four words at a time into four sums that do not wait on each other. Version
// 4, written now, sums as version 3 but first sums the operation's number, which its
// header holds: a kept journal is written over from the start by each operation, and a
// write of it cut short (a kill stops a write between two pages of the file) leaves the
// records of an earlier operation after the current ones, whose old pages would undo
// saves that returned. All are read, so a journal left by an older build still undoes
// its write.
constexpr char kMagic[8] = {'T', 'L', 'V', 'J', 'R', 'N', 'L', '4'};
constexpr char kMagicV3[8] = {'T', 'L', 'V', 'J', 'R', 'N', 'L', '3'};
constexpr char kMagicV2[8] = {'T', 'L', 'V', 'J', 'R', 'N', 'L', '2'};
constexpr char kMagicV1[8] = {'T', 'L', 'V', 'J', 'R', 'N', 'L', '1'};
constexpr uint64_t kNoFile = ~uint64_t{0};
constexpr size_t kHeaderSizeV3 = sizeof(kMagic) + 8;
constexpr size_t kHeaderSize = kHeaderSizeV3 + 8;
constexpr size_t kRecordHeaderSize = 8 + 4 + 4;
// What a truncation cuts off is kept in pieces of a page.
constexpr uint64_t kTruncatedChunk = 4096;

WriteJournal *activeJournal = nullptr;
void (*verifyProgress)() = nullptr;
PageWriter pageWriter = ::pwrite;
// The descriptor of the last page write that failed, until the library's retry of it seeks.
int failedWriteFd = -1;

void putU32(uint8_t *out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}
void putU64(uint8_t *out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}
uint32_t getU32(const uint8_t *in) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | in[i];
    return value;
}
uint64_t getU64(const uint8_t *in) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = (value << 8) | in[i];
    return value;
}

constexpr uint64_t kFnvBasis = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a, 64 bits, over the operation's number (if any), the record's offset, length and
// bytes, eight at a time (in this machine's byte order: a journal is read back where it
// was written), each fourth word into a sum of its own; the four sums are then summed.
uint32_t fourSumChecksum(const uint64_t *operation, uint64_t offset, const uint8_t *data,
                         uint32_t size) {
    uint64_t sums[4] = {kFnvBasis, kFnvBasis ^ 1, kFnvBasis ^ 2, kFnvBasis ^ 3};
    auto mix = [](uint64_t &sum, uint64_t word) { sum = (sum ^ word) * kFnvPrime; };
    auto wordAt = [data](uint32_t at) {
        uint64_t word;
        std::memcpy(&word, data + at, sizeof(word));
        return word;
    };
    if (operation != nullptr) mix(sums[2], *operation);
    mix(sums[0], offset);
    mix(sums[1], size);
    uint32_t i = 0;
    for (; i + 32 <= size; i += 32) {
        for (uint32_t lane = 0; lane < 4; ++lane) mix(sums[lane], wordAt(i + 8 * lane));
    }
    for (; i + 8 <= size; i += 8) mix(sums[0], wordAt(i));
    for (; i < size; ++i) mix(sums[0], data[i]);
    uint64_t hash = kFnvBasis;
    for (uint64_t sum : sums) mix(hash, sum);
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

uint32_t recordChecksum(uint64_t operation, uint64_t offset, const uint8_t *data, uint32_t size) {
    return fourSumChecksum(&operation, offset, data, size);
}

uint32_t recordChecksumV3(uint64_t, uint64_t offset, const uint8_t *data, uint32_t size) {
    return fourSumChecksum(nullptr, offset, data, size);
}

uint32_t recordChecksumV2(uint64_t, uint64_t offset, const uint8_t *data, uint32_t size) {
    uint64_t hash = kFnvBasis;
    auto mix = [&hash](uint64_t word) { hash = (hash ^ word) * kFnvPrime; };
    mix(offset);
    mix(size);
    uint32_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, data + i, sizeof(word));
        mix(word);
    }
    for (; i < size; ++i) mix(data[i]);
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}

uint32_t recordChecksumV1(uint64_t, uint64_t offset, const uint8_t *data, uint32_t size) {
    uint32_t hash = 2166136261u;
    auto mix = [&hash](uint8_t byte) { hash = (hash ^ byte) * 16777619u; };
    for (int i = 0; i < 8; ++i) mix(static_cast<uint8_t>(offset >> (8 * i)));
    for (int i = 0; i < 4; ++i) mix(static_cast<uint8_t>(size >> (8 * i)));
    for (uint32_t i = 0; i < size; ++i) mix(data[i]);
    return hash;
}

bool writeAllAt(int fd, const uint8_t *data, size_t size, uint64_t offset) {
    while (size > 0) {
        ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

bool readAllAt(int fd, uint8_t *data, size_t size, uint64_t offset) {
    while (size > 0) {
        ssize_t n = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
        offset += static_cast<uint64_t>(n);
    }
    return true;
}

// The library writes each page with one pwrite, through this hook. When the hook fails,
// the library retries the page by seeking and writing unhooked; that retry's seek is
// refused (journalingSeek), so a page the journal could not cover, or whose write failed,
// is never written behind the journal's back.
ssize_t journalingPwrite(int fd, const void *data, size_t size, off_t offset) {
    if (activeJournal != nullptr &&
        !activeJournal->beforeWrite(fd, static_cast<uint64_t>(offset), size)) {
        failedWriteFd = fd;
        errno = EIO;
        return -1;
    }
    const auto *bytes = static_cast<const uint8_t *>(data);
    size_t left = size;
    while (left > 0) {
        ssize_t n = pageWriter(fd, bytes, left, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            failedWriteFd = fd;
            return -1;
        }
        bytes += n;
        left -= static_cast<size_t>(n);
        offset += n;
    }
    if (activeJournal != nullptr) {
        activeJournal->written(fd, static_cast<uint64_t>(offset) - size, data, size);
    }
    return static_cast<ssize_t>(size);
}

// The library takes this hook's result as an error number, 0 for none.
int journalingSeek(int fd, off_t offset, int whence) {
    if (fd == failedWriteFd) {
        failedWriteFd = -1;
        return EIO;
    }
    return ::lseek(fd, offset, whence) < 0 ? errno : 0;
}

// A descriptor the library closes may come back numbered the same for another file.
int journalingClose(int fd) {
    if (activeJournal != nullptr) activeJournal->forget(fd);
    return ::close(fd);
}

// Freeing the last pages of a file shortens it.
int journalingTruncate(int fd, off_t length) {
    if (activeJournal != nullptr &&
        !activeJournal->beforeTruncate(fd, static_cast<uint64_t>(length))) {
        errno = EIO;
        return -1;
    }
    return ::ftruncate(fd, length);
}

int journalingSync(int fd) {
    if (activeJournal != nullptr && !activeJournal->syncNeeded(fd)) return 0;
    int result = ::fdatasync(fd);
    if (result == 0 && activeJournal != nullptr) activeJournal->synced(fd);
    return result;
}

void installWriteHook() {
    static const bool installed = [] {
        db_env_set_func_pwrite(journalingPwrite);
        db_env_set_func_seek(journalingSeek);
        db_env_set_func_ftruncate(journalingTruncate);
        db_env_set_func_fsync(journalingSync);
        db_env_set_func_close(journalingClose);
        return true;
    }();
    (void)installed;
}

void noteProgress() {
    if (verifyProgress != nullptr) verifyProgress();
}

void watchVerify(DB *db) {
    if (verifyProgress != nullptr) {
        db->set_feedback(db, [](DB *, int, int) { verifyProgress(); });
    }
}

bool pathExists(const std::string &path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Where a page header keeps its type, and the metadata page its magic and page size.
constexpr size_t kPageTypeAt = 25;
constexpr size_t kMagicAt = 12;
constexpr size_t kPageSizeAt = 20;
constexpr size_t kMetaFlagsAt = 26;
// The metadata flags of a database split into partitions, by key ranges or by a
// callback; ours never are, and the library's check of partitions overruns a buffer on
// a damaged file.
constexpr uint8_t kPartitioned = 0x02 | 0x04;
// The library's page types that a hash database with unsorted duplicates holds: free
// pages, hash buckets (sorted and not), off-page duplicate sets as record-number or
// btree pages, and overflow items. Its metadata page comes first and only there.
constexpr uint8_t kHashMetaPage = 8;
constexpr uint8_t kHashPageTypes[] = {0, 2, 3, 4, 6, 7, 12, 13};
constexpr uint8_t kUnusedPage = 0;

uint32_t fileU32(const uint8_t *bytes, bool bigEndian) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | bytes[bigEndian ? i : 3 - i];
    return value;
}

// The page size of the unpartitioned hash database open at fd; 0 when it is none.
uint32_t hashPageSize(int fd) {
    uint8_t header[kMetaFlagsAt + 1];
    bool ok = ::pread(fd, header, sizeof header, 0) == static_cast<ssize_t>(sizeof header);
    const bool bigEndian = ok && fileU32(header + kMagicAt, true) == DB_HASHMAGIC;
    ok = ok && (bigEndian || fileU32(header + kMagicAt, false) == DB_HASHMAGIC) &&
         header[kPageTypeAt] == kHashMetaPage && (header[kMetaFlagsAt] & kPartitioned) == 0;
    const uint32_t pageSize = ok ? fileU32(header + kPageSizeAt, bigEndian) : 0;
    ok = ok && pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
    return ok ? pageSize : 0;
}

// Calls visit with the offset of each page's type byte and the type, after the
// metadata page, until it returns false; false when the file is no hash database or
// visit stopped.
template <typename Visit>
bool eachPageType(int fd, Visit visit) {
    const uint32_t pageSize = hashPageSize(fd);
    struct stat st {};
    if (pageSize == 0 || ::fstat(fd, &st) != 0) return false;
    for (off_t at = pageSize; at + static_cast<off_t>(kPageTypeAt) < st.st_size; at += pageSize) {
        uint8_t type = 0;
        if (::pread(fd, &type, 1, at + kPageTypeAt) != 1 || !visit(at + kPageTypeAt, type)) {
            return false;
        }
    }
    return true;
}

bool isHashPageType(uint8_t type) {
    return std::find(std::begin(kHashPageTypes), std::end(kHashPageTypes), type) !=
           std::end(kHashPageTypes);
}

// True when the file is an unpartitioned hash database and every page's header names a
// page such a database holds. The library's verification walks each page with the
// checker its type names, and some of those (the heap database's) free the same memory
// twice on a damaged page, so a file that cannot be ours never reaches them.
bool holdsHashPagesOnly(const std::string &dbPath) {
    const int fd = ::open(dbPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = eachPageType(fd, [](off_t, uint8_t type) { return isHashPageType(type); });
    ::close(fd);
    return ok;
}

// A copy of dbPath at copy in which each page whose type the database cannot hold is
// marked unused: the library's salvage stops for good at the first page it cannot read
// in, and every page after it would be lost.
bool copyWithUnknownPagesUnused(const std::string &dbPath, const std::string &copy) {
    std::error_code error;
    if (!std::filesystem::copy_file(dbPath, copy, std::filesystem::copy_options::overwrite_existing,
                                    error)) {
        return false;
    }
    const int fd = ::open(copy.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = true;
    eachPageType(fd, [fd, &ok](off_t at, uint8_t type) {
        noteProgress();
        if (!isHashPageType(type)) ok = ::pwrite(fd, &kUnusedPage, 1, at) == 1;
        return ok;
    });
    return ::close(fd) == 0 && ok;
}

// Puts the journal's old pages back. Afterwards the journal is emptied, not deleted: an
// empty journal still tells the next open that the file wants verifying.
void rollBack(const std::string &dbPath, const std::string &journal) {
    int jfd = ::open(journal.c_str(), O_RDWR | O_CLOEXEC);
    if (jfd < 0) return;
    struct stat st;
    if (::fstat(jfd, &st) == 0 && st.st_size > 0) {
        size_t size = static_cast<size_t>(st.st_size);
        void *map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, jfd, 0);
        if (map != MAP_FAILED) {
            JournalContents contents = parseJournal(static_cast<const uint8_t *>(map), size);
            if (contents.valid && !contents.fileExisted) {
                ::unlink(dbPath.c_str());
            } else if (contents.valid) {
                int fd = ::open(dbPath.c_str(), O_RDWR | O_CLOEXEC);
                if (fd >= 0) {
                    // Newest first, so that the oldest image of a page is the one left.
                    for (auto page = contents.pages.rbegin(); page != contents.pages.rend();
                         ++page) {
                        writeAllAt(fd, page->data, page->size, page->offset);
                    }
                    if (::ftruncate(fd, static_cast<off_t>(contents.originalSize)) == 0) {
                        ::fdatasync(fd);
                    }
                    ::close(fd);
                }
            }
            ::munmap(map, size);
        }
        if (::ftruncate(jfd, 0) == 0) ::fdatasync(jfd);
    }
    ::close(jfd);
}

std::string salvagingPath(const std::string &dbPath) {
    return dbPath + ".salvaging";
}

std::string rebuiltPath(const std::string &dbPath) {
    return dbPath + ".salvaged";
}

bool isHistoryKey(const std::string &key) {
    QID party;
    return key == kSysMsgKey || party.parse(key);
}

// Whether a pair salvage read from a history is one the program stores: its value the
// bytes of the message it loads as, under that message's key. A damaged page gives
// items that are no message, or messages paired with the wrong key.
bool isHistoryPair(const std::string &key, const std::string &value) {
    ZynMsg msg;
    DBInStream in(reinterpret_cast<const uint8_t *>(value.data()), value.size());
    msg.load(in);
    DBOutStream again;
    msg.save(again);
    return !again.unstorable() && again.size() == value.size() &&
           std::memcmp(again.data(), value.data(), value.size()) == 0 &&
           key == (msg.isSysMsg() ? std::string(kSysMsgKey) : msg.qid.toString());
}

// The library's salvage calls no feedback: what it writes into the dump is its progress.
ssize_t writeDumpNoting(void *dump, const char *data, size_t size) {
    noteProgress();
    return std::fwrite(data, 1, size, static_cast<FILE *>(dump)) == size
               ? static_cast<ssize_t>(size)
               : -1;
}

// The library's salvage of dbPath into dump, read from a copy in which the pages it
// cannot read in are marked unused.
bool salvageDump(const std::string &dbPath, FILE *dump) {
    const std::string readable = salvagingPath(dbPath);
    bool made = copyWithUnknownPagesUnused(dbPath, readable);
    DB *damaged = nullptr;
    if (made && db_create(&damaged, nullptr, 0) == 0) {
        FILE *noting = dump;
        if (verifyProgress != nullptr) {
            noting = ::fopencookie(dump, "w", {nullptr, writeDumpNoting, nullptr, nullptr});
        }
        if (noting != nullptr) {
            // Reports the damage it met; what it could read is in the dump all the same.
            damaged->verify(damaged, readable.c_str(), nullptr, noting, DB_SALVAGE);
            // Flushes into dump; closing the cookie leaves dump open.
            if (noting != dump) made = std::fclose(noting) == 0;
        } else {
            damaged->close(damaged, 0);
            made = false;
        }
    }
    ::unlink(readable.c_str());
    return made;
}

// Rebuilds dbPath from the pairs salvage finds in it, in the order it finds them; a
// key's values are appended, so duplicates keep their order.
Salvage salvage(const std::string &dbPath, bool dup) {
    Salvage result;
    FILE *dump = std::tmpfile();
    if (dump == nullptr) return result;
    if (!salvageDump(dbPath, dump)) {
        std::fclose(dump);
        return result;
    }
    std::rewind(dump);

    std::string rebuilt = rebuiltPath(dbPath);
    ::unlink(rebuilt.c_str());
    DB *db = openDB(rebuilt, dup);
    if (db == nullptr) {
        std::fclose(dump);
        return result;
    }
    SalvageDumpReader reader;
    char *line = nullptr;
    size_t capacity = 0;
    ssize_t length;
    bool ok = true;
    while (ok && (length = ::getline(&line, &capacity, dump)) >= 0) {
        noteProgress();
        size_t size = static_cast<size_t>(length);
        if (size > 0 && line[size - 1] == '\n') --size;
        if (!reader.feedLine(line, size)) continue;
        if (dup && !isHistoryPair(reader.key(), reader.value())) {
            // A key whose value was lost on a damaged page pairs every item after it
            // with the wrong one: a value that is a key starts the next pair.
            if (isHistoryKey(reader.value())) reader.takeValueAsKey();
            continue;
        }
        DBT key{}, data{};
        key.data = const_cast<char *>(reader.key().data());
        key.size = static_cast<u_int32_t>(reader.key().size());
        data.data = const_cast<char *>(reader.value().data());
        data.size = static_cast<u_int32_t>(reader.value().size());
        ok = db->put(db, nullptr, &key, &data, 0) == 0;
        result.keptPairs += ok ? 1 : 0;
    }
    std::free(line);
    std::fclose(dump);
    if (db->close(db, 0) != 0 || !ok) {
        ::unlink(rebuilt.c_str());
        return result;
    }
    result.keptPath = keepDamagedFile(dbPath, true);
    if (result.keptPath.empty() || ::rename(rebuilt.c_str(), dbPath.c_str()) != 0) {
        ::unlink(rebuilt.c_str());
        return result;
    }
    result.rebuilt = true;
    return result;
}

bool takenName(const std::string &name) {
    struct stat st;
    return ::lstat(name.c_str(), &st) == 0 || ::lstat(journalPath(name).c_str(), &st) == 0;
}

}  // namespace

std::string journalPath(const std::string &dbPath) {
    return dbPath + "-journal";
}

void setPageWriter(PageWriter writer) {
    installWriteHook();
    pageWriter = writer;
}

WriteJournal::WriteJournal(const std::string &dbPath, KeptJournal *kept, const struct stat *current)
    : dbPath_(dbPath), journalPath_(journalPath(dbPath)), kept_(kept) {
    installWriteHook();
    struct stat st;
    if (current == nullptr && ::stat(dbPath_.c_str(), &st) == 0) current = &st;
    if (current != nullptr) {
        existed_ = true;
        originalSize_ = static_cast<uint64_t>(current->st_size);
        identityKnown_ = true;
        device_ = current->st_dev;
        inode_ = current->st_ino;
    }
    activeJournal = this;
}

WriteJournal::~WriteJournal() {
    activeJournal = nullptr;
    if (kept_ != nullptr && committed_ && !written_.empty()) {
        kept_->images_ = imagesValid_ ? std::move(written_) : PageImages{};
        kept_->device_ = device_;
        kept_->inode_ = inode_;
    }
    if (journalFd_ < 0) return;
    bool kept = kept_ != nullptr && kept_->fd_ == journalFd_;
    if (kept && committed_) {
        const uint8_t invalid[sizeof(kMagic)] = {};
        if (writeAllAt(journalFd_, invalid, sizeof(invalid), 0)) return;
    }
    if (!kept) ::close(journalFd_);
    if (!committed_) rollBack(dbPath_, journalPath_);
    if (kept) {
        kept_->discard();
    } else {
        ::unlink(journalPath_.c_str());
    }
}

void WriteJournal::commit() {
    committed_ = true;
}

bool WriteJournal::keptKnowsTarget() const {
    return kept_ != nullptr && identityKnown_ && kept_->device_ == device_ &&
           kept_->inode_ == inode_;
}

bool WriteJournal::isTarget(int fd) {
    if (kept_ != nullptr && kept_->targetFd_ == fd && keptKnowsTarget()) return true;
    auto known = isTarget_.find(fd);
    if (known != isTarget_.end()) return known->second;
    if (!identityKnown_) {
        // The library created the file during this operation.
        struct stat st;
        if (::stat(dbPath_.c_str(), &st) != 0) return false;
        identityKnown_ = true;
        device_ = st.st_dev;
        inode_ = st.st_ino;
    }
    struct stat st;
    bool target = ::fstat(fd, &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
    isTarget_.emplace(fd, target);
    if (target && kept_ != nullptr) {
        kept_->targetFd_ = fd;
        kept_->device_ = device_;
        kept_->inode_ = inode_;
    }
    return target;
}

void WriteJournal::forget(int fd) {
    isTarget_.erase(fd);
    if (kept_ != nullptr && kept_->targetFd_ == fd) kept_->targetFd_ = -1;
}

void WriteJournal::written(int fd, uint64_t offset, const void *data, size_t size) {
    if (committed_ || kept_ == nullptr || !isTarget(fd)) return;
    const auto *bytes = static_cast<const uint8_t *>(data);
    written_[offset].assign(bytes, bytes + size);
}

// The header waits to go out with the first page's old bytes: one write fewer.
bool WriteJournal::startJournal() {
    if (kept_ != nullptr && kept_->fd_ >= 0 && kept_->path_ == journalPath_) {
        journalFd_ = kept_->fd_;
    } else {
        if (kept_ != nullptr) kept_->discard();
        journalFd_ = ::open(journalPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (journalFd_ < 0) return false;
        if (kept_ != nullptr) {
            kept_->fd_ = journalFd_;
            kept_->path_ = journalPath_;
        }
    }
    journalEnd_ = 0;
    // Numbered apart from every earlier operation the kept file holds records of.
    operation_ = kept_ != nullptr ? ++kept_->operations_ : 0;
    header_.resize(kHeaderSize);
    std::memcpy(header_.data(), kMagic, sizeof(kMagic));
    putU64(header_.data() + sizeof(kMagic), existed_ ? originalSize_ : kNoFile);
    putU64(header_.data() + kHeaderSizeV3, operation_);
    return true;
}

// Writes bytes at the journal's end followed by a record header of zeros, which the next
// append overwrites; bytes gains those zeros.
bool WriteJournal::append(std::vector<uint8_t> &bytes) {
    size_t size = bytes.size();
    bytes.resize(size + kRecordHeaderSize);
    if (!writeAllAt(journalFd_, bytes.data(), bytes.size(), journalEnd_)) return false;
    journalEnd_ += size;
    return true;
}

bool WriteJournal::writePendingHeader() {
    if (header_.empty()) return true;
    std::vector<uint8_t> header = header_;
    if (!append(header)) return false;
    header_.clear();
    return true;
}

bool WriteJournal::beforeWrite(int fd, uint64_t offset, size_t size) {
    if (committed_ || !isTarget(fd)) return true;
    clean_ = false;
    if (journalFd_ < 0 && !startJournal()) return false;
    return keepOldBytes(fd, offset, size);
}

bool WriteJournal::beforeTruncate(int fd, uint64_t length) {
    if (committed_ || !isTarget(fd)) return true;
    clean_ = false;
    imagesValid_ = false;
    if (journalFd_ < 0 && !startJournal()) return false;
    struct stat st;
    if (::fstat(fd, &st) != 0) return false;
    uint64_t end = std::min<uint64_t>(static_cast<uint64_t>(st.st_size), originalSize_);
    for (uint64_t offset = length; offset < end; offset += kTruncatedChunk) {
        if (!keepOldBytes(fd, offset, std::min<uint64_t>(kTruncatedChunk, end - offset))) {
            return false;
        }
    }
    return writePendingHeader();
}

namespace {

// Adds a record of the old bytes at offset to a journal write.
void addRecord(std::vector<uint8_t> &out, uint64_t operation, uint64_t offset, const uint8_t *old,
               uint32_t length) {
    size_t at = out.size();
    out.resize(at + kRecordHeaderSize);
    putU64(out.data() + at, offset);
    putU32(out.data() + at + 8, length);
    putU32(out.data() + at + 12, recordChecksum(operation, offset, old, length));
    out.insert(out.end(), old, old + length);
}

}  // namespace

bool WriteJournal::keepOldBytes(int fd, uint64_t offset, uint64_t size) {
    // Bytes past the original end need no keeping, but the header must be out before
    // them: it tells where to cut the file back to.
    if (!existed_ || offset >= originalSize_ || saved_.count(offset) != 0) {
        return writePendingHeader();
    }
    // A save with the kept handle mostly writes the pages the one before it wrote, whose
    // bytes are known without reading them: all of them go to the journal with the first
    // page, in one write, and their own writes then need none.
    const PageImages none;
    const PageImages &known = keptKnowsTarget() && !keptImagesUsed_ ? kept_->images_ : none;
    keptImagesUsed_ = true;
    // Room for every record and the zeros append adds, so that the bytes are copied once.
    size_t room = header_.size() + 2 * kRecordHeaderSize + size;
    for (const auto &[at, bytes] : known) room += kRecordHeaderSize + bytes.size();
    std::vector<uint8_t> record;
    record.reserve(room);
    record = header_;
    std::vector<uint64_t> kept;
    auto keep = [&](uint64_t at, const uint8_t *old, uint64_t size) {
        uint32_t length = static_cast<uint32_t>(std::min<uint64_t>(size, originalSize_ - at));
        addRecord(record, operation_, at, old, length);
        kept.push_back(at);
    };
    auto image = known.find(offset);
    if (image != known.end() && image->second.size() >= size) {
        keep(offset, image->second.data(), size);
    } else {
        std::vector<uint8_t> old(std::min<uint64_t>(size, originalSize_ - offset));
        if (!readAllAt(fd, old.data(), old.size(), offset)) return false;
        keep(offset, old.data(), old.size());
    }
    for (const auto &[at, bytes] : known) {
        if (at != offset && at < originalSize_ && saved_.count(at) == 0) {
            keep(at, bytes.data(), bytes.size());
        }
    }
    if (!append(record)) return false;
    header_.clear();
    saved_.insert(kept.begin(), kept.end());
    return true;
}

bool WriteJournal::syncNeeded(int fd) {
    return !clean_ || !isTarget(fd);
}

void WriteJournal::synced(int fd) {
    if (isTarget(fd)) clean_ = true;
}

namespace {

// What a journal found beside a database asks for.
enum class JournalState { None, Idle, Undo };

JournalState journalState(const std::string &journal) {
    int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
    // A journal that cannot be opened is still there to undo, unless there is none.
    if (fd < 0)
        return errno != ENOENT && pathExists(journal) ? JournalState::Undo : JournalState::None;
    uint8_t header[kHeaderSize];
    ssize_t n = ::pread(fd, header, sizeof(header), 0);
    ::close(fd);
    // Empty: an undo was cut short after putting the pages back, and the file wants
    // verifying.
    if (n <= 0) return JournalState::Undo;
    return parseJournal(header, static_cast<size_t>(n)).valid ? JournalState::Undo
                                                              : JournalState::Idle;
}

}  // namespace

void KeptJournal::discard() {
    images_.clear();
    targetFd_ = -1;
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(path_.c_str());
    fd_ = -1;
}

Salvage recoverInterruptedWrite(const std::string &dbPath, bool dup) {
    std::string journal = journalPath(dbPath);
    JournalState state = journalState(journal);
    if (state == JournalState::None) return {};
    if (state == JournalState::Idle) {
        ::unlink(journal.c_str());
        return {};
    }
    rollBack(dbPath, journal);
    Salvage result;
    if (pathExists(dbPath) && !verifies(dbPath)) result = salvage(dbPath, dup);
    ::unlink(journal.c_str());
    return result;
}

Salvage salvageDatabase(const std::string &dbPath, bool dup) {
    return salvage(dbPath, dup);
}

std::string checkCopyPath(const std::string &dbPath) {
    return dbPath + ".checking";
}

void removeScratchCopies(const std::string &dbPath) {
    for (const std::string &copy :
         {checkCopyPath(dbPath), salvagingPath(dbPath), rebuiltPath(dbPath)})
        ::unlink(copy.c_str());
}

std::string freeKeptName(const std::string &path) {
    std::string name = path + ".damaged";
    for (int n = 2; takenName(name); ++n) name = path + ".damaged-" + std::to_string(n);
    return name;
}

std::string keepDamagedFile(const std::string &path, bool linked) {
    for (;;) {
        const std::string name = freeKeptName(path);
        if (linked) {
            if (::link(path.c_str(), name.c_str()) == 0) return name;
            if (errno == EEXIST) continue;
        }
        // No hard links on this file system, or a move asked for: a rename that replaces
        // nothing.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0)
            return name;
        if (errno == EEXIST) continue;
        // A file system without the no-replace rename; the name was free a moment ago.
        if (errno == EINVAL && !takenName(name) && ::rename(path.c_str(), name.c_str()) == 0)
            return name;
        return {};
    }
}

JournalContents parseJournal(const uint8_t *data, size_t size) {
    JournalContents contents;
    if (size < kHeaderSizeV3) return contents;
    uint32_t (*checksum)(uint64_t, uint64_t, const uint8_t *, uint32_t) = nullptr;
    size_t headerSize = kHeaderSizeV3;
    uint64_t operation = 0;
    if (std::memcmp(data, kMagic, sizeof(kMagic)) == 0) {
        if (size < kHeaderSize) return contents;
        checksum = recordChecksum;
        headerSize = kHeaderSize;
        operation = getU64(data + kHeaderSizeV3);
    } else if (std::memcmp(data, kMagicV3, sizeof(kMagicV3)) == 0) {
        checksum = recordChecksumV3;
    } else if (std::memcmp(data, kMagicV2, sizeof(kMagicV2)) == 0) {
        checksum = recordChecksumV2;
    } else if (std::memcmp(data, kMagicV1, sizeof(kMagicV1)) == 0) {
        checksum = recordChecksumV1;
    } else {
        return contents;
    }
    uint64_t original = getU64(data + sizeof(kMagic));
    contents.valid = true;
    contents.fileExisted = original != kNoFile;
    contents.originalSize = contents.fileExisted ? original : 0;
    size_t pos = headerSize;
    while (size - pos >= kRecordHeaderSize) {
        uint64_t offset = getU64(data + pos);
        uint32_t length = getU32(data + pos + 8);
        uint32_t expected = getU32(data + pos + 12);
        pos += kRecordHeaderSize;
        if (length > size - pos) break;
        if (checksum(operation, offset, data + pos, length) != expected) break;
        contents.pages.push_back({offset, data + pos, length});
        pos += length;
    }
    return contents;
}

void SalvageDumpReader::takeValueAsKey() {
    key_ = std::move(value_);
    value_.clear();
    haveKey_ = true;
}

bool SalvageDumpReader::feedLine(const char *line, size_t size) {
    if (size == 0 || line[0] != ' ' || (size - 1) % 2 != 0) {
        haveKey_ = false;
        return false;
    }
    std::string item;
    item.reserve((size - 1) / 2);
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 1; i + 1 < size; i += 2) {
        int high = nibble(line[i]);
        int low = nibble(line[i + 1]);
        if (high < 0 || low < 0) {
            haveKey_ = false;
            return false;
        }
        item.push_back(static_cast<char>(high * 16 + low));
    }
    if (!haveKey_) {
        key_ = std::move(item);
        haveKey_ = true;
        return false;
    }
    value_ = std::move(item);
    haveKey_ = false;
    return true;
}

bool verifies(const std::string &dbPath) {
    if (!holdsHashPagesOnly(dbPath)) return false;
    DB *db = nullptr;
    if (db_create(&db, nullptr, 0) != 0) return false;
    watchVerify(db);
    // The handle is gone after verify, whatever it returns.
    return db->verify(db, dbPath.c_str(), nullptr, nullptr, 0) == 0;
}

void setVerifyProgress(void (*report)()) {
    verifyProgress = report;
}
