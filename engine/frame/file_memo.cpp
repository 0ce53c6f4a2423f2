#include "frame/file_memo.hpp"

#include <map>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sys/stat.h>
#include <time.h>
#endif

namespace fs = std::filesystem;

namespace talvero {

namespace {

constexpr std::int64_t kSettleNs = std::chrono::duration_cast<std::chrono::nanoseconds>(kSettleTime).count();

#ifdef _WIN32

// The Windows toolchains' runtime has no std::mutex in every thread model;
// a slim reader/writer lock is always there and needs no set-up.
class Lock {
public:
    void lock() { AcquireSRWLockExclusive(&lock_); }
    void unlock() { ReleaseSRWLockExclusive(&lock_); }

private:
    SRWLOCK lock_ = SRWLOCK_INIT;
};

std::int64_t ns_of(const FILETIME& t)
{
    const std::uint64_t ticks = (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return static_cast<std::int64_t>(ticks) * 100;  // 100 ns ticks since 1601: only differences count
}

#else

class Lock {
public:
    void lock() { pthread_mutex_lock(&mutex_); }
    void unlock() { pthread_mutex_unlock(&mutex_); }

private:
    pthread_mutex_t mutex_ = PTHREAD_MUTEX_INITIALIZER;
};

std::int64_t ns_of(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

#endif

class Held {
public:
    explicit Held(Lock& lock) : lock_(lock) { lock_.lock(); }
    ~Held() { lock_.unlock(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

private:
    Lock& lock_;
};

}  // namespace

#ifdef _WIN32

std::optional<FileStamp> file_stamp(const fs::path& path)
{
    // Windows gives no inode without opening the file; the creation time
    // tells a file put in the place of another apart instead.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    FileStamp s;
    s.inode = static_cast<std::uint64_t>(ns_of(data.ftCreationTime));
    s.size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    s.modified = ns_of(data.ftLastWriteTime);
    s.regular = (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    s.settled = ns_of(now) - s.modified >= kSettleNs;
    return s;
}

#else

FileStamp file_stamp_of(const struct stat& st)
{
    FileStamp s;
    s.device = static_cast<std::uint64_t>(st.st_dev);
    s.inode = static_cast<std::uint64_t>(st.st_ino);
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modified = ns_of(st.st_mtim);
    s.changed = ns_of(st.st_ctim);
    s.regular = S_ISREG(st.st_mode);
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    s.settled = ns_of(now) - s.modified >= kSettleNs;
    return s;
}

std::optional<FileStamp> file_stamp(const fs::path& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return file_stamp_of(st);
}

#endif

struct FileMemoStore::State {
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const void> value;
        std::size_t bytes = 0;
    };
    std::size_t capacity = 0;
    std::size_t byte_budget = 0;
    std::size_t bytes = 0;
    mutable Lock lock;
    std::map<fs::path::string_type, Entry> entries;
};

FileMemoStore::FileMemoStore(std::size_t capacity, std::size_t byte_budget) : state_(std::make_unique<State>())
{
    state_->capacity = capacity;
    state_->byte_budget = byte_budget;
}

FileMemoStore::~FileMemoStore() = default;

std::shared_ptr<const void> FileMemoStore::find(const fs::path& path, const FileStamp& stamp) const
{
    const Held held(state_->lock);
    const auto it = state_->entries.find(path.native());
    if (it == state_->entries.end() || !it->second.stamp.same_file_as(stamp)) return nullptr;
    return it->second.value;
}

void FileMemoStore::keep(const fs::path& path, const FileStamp& stamp, std::shared_ptr<const void> value,
                         std::size_t bytes)
{
    State& s = *state_;
    if (bytes > s.byte_budget / 4) return;  // one value must not push all the others out
    const Held held(s.lock);
    if (const auto it = s.entries.find(path.native()); it != s.entries.end()) {
        s.bytes -= it->second.bytes;
        s.entries.erase(it);
    }
    if (s.entries.size() >= s.capacity || s.bytes + bytes > s.byte_budget) {
        s.entries.clear();
        s.bytes = 0;
    }
    s.entries.emplace(path.native(), State::Entry{stamp, std::move(value), bytes});
    s.bytes += bytes;
}

namespace {

struct KeptBuffer {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
};

constexpr std::size_t kKeptBuffers = 4;
Lock buffers_lock;
std::vector<KeptBuffer> kept_buffers;

}  // namespace

ScratchBuffer::ScratchBuffer(std::size_t size) : size_(size)
{
    {
        const Held held(buffers_lock);
        for (auto it = kept_buffers.begin(); it != kept_buffers.end(); ++it) {
            if (it->capacity < size) continue;
            bytes_ = std::move(it->bytes);
            capacity_ = it->capacity;
            kept_buffers.erase(it);
            return;
        }
    }
    bytes_ = std::make_unique_for_overwrite<char[]>(size);
    capacity_ = size;
}

ScratchBuffer::~ScratchBuffer()
{
    if (!bytes_ || capacity_ > kMaxKeptBuffer) return;
    try {
        const Held held(buffers_lock);
        if (kept_buffers.size() == kKeptBuffers) {
            // The smallest goes: the largest serve every archive.
            auto smallest = kept_buffers.begin();
            for (auto it = kept_buffers.begin(); it != kept_buffers.end(); ++it)
                if (it->capacity < smallest->capacity) smallest = it;
            if (smallest->capacity >= capacity_) return;
            kept_buffers.erase(smallest);
        }
        kept_buffers.push_back(KeptBuffer{std::move(bytes_), capacity_});
    } catch (...) {
        // Out of memory for the list: the buffer is simply freed.
    }
}

}  // namespace talvero
