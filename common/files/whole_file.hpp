// Writing a file whole or not at all. Every file the program and the tools
// write (settings, reports, charts, data folders, exports) goes through here,
// so that a full disk, a file size limit, a kill or a crash never leaves a
// part of a file where a whole one was, and never reports a broken file as
// written. Plain C++ without Qt (POSIX); the program's Qt code calls it
// through core/write_file.hpp.
//
// The rule, for `target`:
//  - The bytes go to a new file in the target's folder (".NAME.tmp-XXXXXX",
//    so that the last step is a rename within one file system). Every write,
//    the flush to the disk (fsync) and the close are checked.
//  - Only then is that file renamed over the target, in one step: a reader
//    sees the old file or the new one, never a part. The folder is then
//    flushed too, so the new name survives a power cut.
//  - A failure anywhere (a full disk, a quota or file size limit, an I/O
//    error, a folder that cannot be written) removes the temporary file,
//    leaves the old file as it was and says why.
//  - An existing file keeps its permission bits (and its owner and group
//    where the writer may set them); a new file gets 0666 less the umask, as
//    any new file does.
//  - A symbolic link as the target is itself replaced by the new file: the
//    file it points at is never written (a link left in a shared folder must
//    not turn a report into an overwritten file elsewhere).
//  - A target that exists and is not a regular file (a folder, a device, a
//    pipe, a socket) is refused, and so is a file the user may not write
//    (read-only); nothing is written then.
//  - Other hard links to an old file keep its old contents.
//
// Errors are texts for the user, without the target's name (callers put it
// in front: "cannot write sheet.pdf: No space left on device").
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace talvero::files {

// Why writing `target` would be refused before anything is written (a
// folder, a device, a read-only file, a missing folder); empty when it may be
// written. A command checks this before long work; write_whole_file() checks
// it again.
std::string unwritable_reason(const std::filesystem::path& target);

// Writes `bytes` as the whole new contents of `target` by the rule above.
// Empty on success, else the reason (the old file is then unchanged).
[[nodiscard]] std::string write_whole_file(const std::filesystem::path& target, std::string_view bytes);

// The same for contents written piece by piece:
//
//     WholeFile out(path);
//     out.write(header);
//     for (...) out.write(record);
//     if (!out.commit()) report(out.error());
//
// The first failure is kept and every later call does nothing; an object
// destroyed without a successful commit() removes its temporary file.
class WholeFile {
public:
    explicit WholeFile(std::filesystem::path target);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    bool write(std::string_view bytes);
    // Flushes, closes and renames over the target; true when the target now
    // holds everything written.
    [[nodiscard]] bool commit();
    // Gives up: the temporary file goes, the target stays as it was.
    void discard();

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::filesystem::path& target() const { return target_; }

private:
    void fail(std::string reason);
    void open();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool opened_ = false;
    bool committed_ = false;
    std::string error_;
};

}  // namespace talvero::files
