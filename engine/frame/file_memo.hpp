// What the library keeps of a data file or folder from one call to the next:
// a value made from it, reused only while the file is provably unchanged.
//
// Each use compares the file's stamp (device, inode, size, modification and
// status-change times) with the one taken before the value was made; any
// difference makes the value anew. A value is kept only when the file was
// last modified well before it was read (kSettleTime): a file system stamps
// times in ticks of a few milliseconds (seconds on some), so a change in the
// same tick as the read would leave the stamp as it was. Until the file has
// settled every use reads it again. The stores are safe to use from several
// threads at once; a value, once made, is never changed.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

#ifndef _WIN32
struct stat;
#endif

namespace talvero {

inline constexpr std::chrono::seconds kSettleTime{2};

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // ns since the epoch
    std::int64_t changed = 0;   // status change, ns since the epoch
    bool regular = false;       // a plain file (not a folder or a device)
    bool settled = false;       // last modified at least kSettleTime ago; not part of the identity

    bool same_file_as(const FileStamp& o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified == o.modified &&
               changed == o.changed && regular == o.regular;
    }
};

// The stamp of a file or folder; empty when it cannot be had.
std::optional<FileStamp> file_stamp(const std::filesystem::path& path);

#ifndef _WIN32
// The stamp of what a status call has just told.
FileStamp file_stamp_of(const struct stat& status);
#endif

// What a FileMemo's maker gives: the value, whether it may be kept (a value
// made from a read that failed part-way is used once and not kept), and the
// memory it holds.
template <class T>
struct Made {
    T value;
    bool keep = false;
    std::size_t bytes = 0;
};

// The type-free store behind FileMemo: values by path, with their stamps.
class FileMemoStore {
public:
    FileMemoStore(std::size_t capacity, std::size_t byte_budget);
    ~FileMemoStore();
    FileMemoStore(const FileMemoStore&) = delete;
    FileMemoStore& operator=(const FileMemoStore&) = delete;

    std::shared_ptr<const void> find(const std::filesystem::path& path, const FileStamp& stamp) const;
    void keep(const std::filesystem::path& path, const FileStamp& stamp, std::shared_ptr<const void> value,
              std::size_t bytes);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Values of type T made from files: at most `capacity` values holding at
// most `byte_budget` bytes are kept (all are let go when either would be
// passed: the stores are sized for a catalogue's worth).
template <class T>
class FileMemo {
public:
    FileMemo(std::size_t capacity, std::size_t byte_budget) : store_(capacity, byte_budget) {}

    // The value of the file at `path`: the kept one while the file is
    // unchanged, else the one `make(path)` gives (a Made<T>).
    template <class Make>
    std::shared_ptr<const T> get(const std::filesystem::path& path, Make&& make)
    {
        return get(path, file_stamp(path), std::forward<Make>(make));
    }

    // The same with the stamp the caller has just taken of `path`.
    template <class Make>
    std::shared_ptr<const T> get(const std::filesystem::path& path, const std::optional<FileStamp>& stamp, Make&& make)
    {
        if (stamp) {
            if (auto kept = store_.find(path, *stamp)) return std::static_pointer_cast<const T>(kept);
        }
        Made<T> made = std::forward<Make>(make)(path);
        auto value = std::make_shared<const T>(std::move(made.value));
        if (stamp && stamp->settled && made.keep) store_.keep(path, *stamp, value, made.bytes);
        return value;
    }

private:
    FileMemoStore store_;
};

// A buffer for a whole file read in one go, taken from those earlier calls
// gave back. The pages of fresh memory are mapped one by one as the read
// first writes them, so an archive read into a new buffer at every call pays
// for that every time; a kept buffer is mapped already. At most a few
// buffers of at most kMaxKeptBuffer bytes are kept; their contents mean
// nothing from one use to the next.
class ScratchBuffer {
public:
    static constexpr std::size_t kMaxKeptBuffer = 16u << 20;

    explicit ScratchBuffer(std::size_t size);
    ~ScratchBuffer();
    ScratchBuffer(const ScratchBuffer&) = delete;
    ScratchBuffer& operator=(const ScratchBuffer&) = delete;

    char* data() { return bytes_.get(); }
    std::size_t size() const { return size_; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

}  // namespace talvero
