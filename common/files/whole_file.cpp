#include "files/whole_file.hpp"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace talvero::files {
namespace fs = std::filesystem;

namespace {

std::string system_message(int code) { return std::generic_category().message(code); }

fs::path folder_of(const fs::path& target)
{
    const fs::path parent = target.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

// Whether the folder can take a new file, which the rename needs whatever the target is.
std::string folder_reason(const fs::path& folder)
{
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        if (errno == ENOENT) return "the folder " + folder.string() + " does not exist";
        return "the folder " + folder.string() + " cannot be reached: " + system_message(errno);
    }
    if (!S_ISDIR(st.st_mode)) return folder.string() + " is not a folder";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "the folder " + folder.string() + " cannot be written: " + system_message(errno);
    return {};
}

std::string random_suffix()
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device device;
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kLetters) - 2);
    std::string s(6, 'x');
    for (char& c : s) c = kLetters[pick(device)];
    return s;
}

// A name of at most 255 bytes whatever the target's length.
fs::path temporary_name(const fs::path& target)
{
    std::string base = target.filename().string();
    if (base.size() > 200) base.resize(200);
    return folder_of(target) / ("." + base + ".tmp-" + random_suffix());
}

}  // namespace

std::string unwritable_reason(const fs::path& target)
{
    if (target.empty() || !target.has_filename() || target.filename() == "." || target.filename() == "..")
        return "no file name is given";
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return system_message(errno);
        return folder_reason(folder_of(target));
    }
    if (S_ISDIR(st.st_mode)) return "it is a folder";
    if (!S_ISLNK(st.st_mode)) {
        if (!S_ISREG(st.st_mode)) return "it is not a regular file (a device, pipe or socket)";
        if (::access(target.c_str(), W_OK) != 0)
            return errno == EACCES ? std::string("it is read-only") : system_message(errno);
    }
    return folder_reason(folder_of(target));
}

std::string write_whole_file(const fs::path& target, std::string_view bytes)
{
    WholeFile out(target);
    out.write(bytes);
    return out.commit() ? std::string() : out.error();
}

WholeFile::WholeFile(fs::path target) : target_(std::move(target)) {}

WholeFile::~WholeFile()
{
    if (!committed_) discard();
}

void WholeFile::fail(std::string reason)
{
    if (error_.empty()) error_ = reason.empty() ? std::string("the file could not be written") : std::move(reason);
    discard();
}

void WholeFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    if (!committed_ && error_.empty()) error_ = "the file was not written";
}

void WholeFile::open()
{
    opened_ = true;
    if (std::string reason = unwritable_reason(target_); !reason.empty()) return fail(std::move(reason));
    struct stat old {};
    const bool replacing = ::lstat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temporary_ = temporary_name(target_);
        // 0666 under the umask is what a new file gets anyway.
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd_ < 0 && errno != EEXIST) {
            const int code = errno;
            temporary_.clear();
            return fail("cannot create a file in " + folder_of(target_).string() + ": " + system_message(code));
        }
    }
    if (fd_ < 0) {
        temporary_.clear();
        return fail("cannot create a file in " + folder_of(target_).string());
    }
    if (replacing) {
        // The owner first: changing it may clear the set-id bits that fchmod then restores.
        mode_t mode = old.st_mode & 07777;
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
            // Only root may give a file away; anyone else's new file stays
            // theirs, and then without set-id bits, which were granted for
            // the old owner.
            if (::fchown(fd_, old.st_uid, old.st_gid) != 0) mode &= 0777;
        }
        // A private file must not become readable by others on the way.
        if (::fchmod(fd_, mode) != 0) return fail("cannot keep the file's permissions: " + system_message(errno));
    }
}

bool WholeFile::write(std::string_view bytes)
{
    if (committed_ || !error_.empty()) return false;
    if (!opened_) open();
    while (!bytes.empty() && error_.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            fail(n < 0 ? system_message(errno) : std::string("nothing could be written"));
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return error_.empty();
}

bool WholeFile::commit()
{
    if (committed_) return true;
    if (!opened_) open();
    if (!error_.empty()) return false;
    // Some file systems report a full disk or a failed write only here.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != ENOTSUP) {
        fail(system_message(errno));
        return false;
    }
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) {
        fail(system_message(errno));
        return false;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(system_message(errno));
        return false;
    }
    temporary_.clear();
    committed_ = true;
    // The new name reaches the disk with the folder; a folder that cannot be
    // flushed still holds the whole file.
    const int dir = ::open(folder_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace talvero::files
