// Writing a file whole or not at all: what replaces what, which targets are
// refused, and failing writes (a file size limit, a full file system) that
// must leave the old file and no temporary file behind.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>

#include "files/whole_file.hpp"
#include "fixture.hpp"
#include "write_failures.hpp"

namespace {

namespace fs = std::filesystem;
using talvero::files::unwritable_reason;
using talvero::files::WholeFile;
using talvero::files::write_whole_file;

// Reads the file's bytes unchanged; if the file cannot be opened the stream reads nothing and the
// result is an empty string.
std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void put(const fs::path& file, const std::string& bytes)
{
    // The temporary stream is destroyed at the end of this statement, so the bytes are flushed and
    // closed before the test reads or changes the file.
    std::ofstream(file, std::ios::binary) << bytes;
}

mode_t mode_of(const fs::path& file)
{
    // lstat rather than stat, so a symbolic link reports its own mode; if the call fails, st stays
    // zeroed and the function returns 0.
    struct stat st {};
    ::lstat(file.c_str(), &st);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    return st.st_mode & 07777;
}

// Names in `folder`, so a test sees a temporary file left behind.
std::vector<std::string> names(const fs::path& folder)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    // Sorted so the comparisons with expected vectors do not depend on the order the directory
    // lists its entries.
    std::sort(out.begin(), out.end());
    return out;
}

mode_t current_umask()
{
    // umask can only be read by setting it, so this sets 022 for a moment, puts the old mask back
    // and returns it.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Each test gets a fresh work folder; the relative name "empty.txt" is expected to land in dir, so
// the tests rely on that folder being the current one.
class WholeFileTest : public ::testing::Test {
protected:
    talvero::test::TempWorkDir work;
    const fs::path dir = work.path();
};

TEST_F(WholeFileTest, NewFileGetsTheUsualPermissions)
{
    EXPECT_EQ(write_whole_file(dir / "new.txt", "hello"), "");
    EXPECT_EQ(contents(dir / "new.txt"), "hello");
    // A new file gets 0666 less the umask, as a plain create would; with a umask of 022 that is
    // 0644.
    EXPECT_EQ(mode_of(dir / "new.txt"), 0666 & ~current_umask());
    // Only the target is left, so the writer removed or renamed away any temporary file it used.
    EXPECT_EQ(names(dir), std::vector<std::string>{"new.txt"});
    // An empty file, and a name relative to the current folder.
    EXPECT_EQ(write_whole_file("empty.txt", ""), "");
    EXPECT_TRUE(fs::is_regular_file(dir / "empty.txt"));
    EXPECT_EQ(fs::file_size(dir / "empty.txt"), 0u);
}

TEST_F(WholeFileTest, ExistingFileKeepsItsPermissions)
{
    // Each mode, including the executable bit of 0755, must survive the file being replaced.
    for (const mode_t mode : {0600, 0640, 0755}) {
        const fs::path file = dir / "kept.txt";
        put(file, "old");
        ::chmod(file.c_str(), mode);
        EXPECT_EQ(write_whole_file(file, "new contents"), "");
        EXPECT_EQ(contents(file), "new contents");
        EXPECT_EQ(mode_of(file), mode) << std::oct << mode;
    }
    EXPECT_EQ(names(dir), std::vector<std::string>{"kept.txt"});
}

TEST_F(WholeFileTest, SymbolicLinkIsReplacedNotWrittenThrough)
{
    put(dir / "elsewhere.txt", "not to be touched");
    fs::create_symlink(dir / "elsewhere.txt", dir / "link.txt");
    fs::create_symlink(dir / "missing.txt", dir / "dangling.txt");
    // Both a link to an existing file and a dangling link become regular files; neither the link's
    // target is written nor the missing target created.
    for (const char* name : {"link.txt", "dangling.txt"}) {
        EXPECT_EQ(write_whole_file(dir / name, "new"), "") << name;
        EXPECT_FALSE(fs::is_symlink(dir / name)) << name;
        EXPECT_EQ(contents(dir / name), "new") << name;
    }
    EXPECT_EQ(contents(dir / "elsewhere.txt"), "not to be touched");
    EXPECT_FALSE(fs::exists(dir / "missing.txt"));
}

TEST_F(WholeFileTest, TargetsThatAreRefusedStayAsTheyWere)
{
    fs::create_directory(dir / "folder");
    put(dir / "folder" / "inside.txt", "x");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    put(dir / "readonly.txt", "old");
    ::chmod((dir / "readonly.txt").c_str(), 0444);
    struct Case {
        fs::path target;
        std::string reason;
    };
    // The reason must match word for word, because write_whole_file returns the same text that
    // unwritable_reason gives.
    std::vector<Case> cases = {
        {dir / "folder", "it is a folder"},
        {dir / "pipe", "it is not a regular file (a device, pipe or socket)"},
        {"/dev/null", "it is not a regular file (a device, pipe or socket)"},
        {dir / "no-such-folder" / "file.txt", "the folder " + (dir / "no-such-folder").string() + " does not exist"},
        {dir / "readonly.txt" / "file.txt", (dir / "readonly.txt").string() + " is not a folder"},
        {"", "no file name is given"},
        {dir / "folder" / "", "no file name is given"},
    };
    // Root may write any file.
    if (::geteuid() != 0) cases.push_back({dir / "readonly.txt", "it is read-only"});
    // Snapshot of the folder, to show that refused writes create nothing in it.
    const auto before = names(dir);
    for (const Case& c : cases) {
        EXPECT_EQ(unwritable_reason(c.target), c.reason) << c.target;
        EXPECT_EQ(write_whole_file(c.target, "new"), c.reason) << c.target;
    }
    EXPECT_EQ(names(dir), before);
    EXPECT_EQ(names(dir / "folder"), std::vector<std::string>{"inside.txt"});
    EXPECT_EQ(contents(dir / "readonly.txt"), "old");
}

// A write that fails part-way (here past a file size limit, as on a full
// disk) keeps the old file, leaves nothing else behind and says why, whether
// the bytes come at once or piece by piece, over an old file or a new one.
TEST_F(WholeFileTest, FailedWriteKeepsTheOldFile)
{
    // 64 KiB is four times the 16 KiB limit set below, so every way of writing runs past it.
    const std::string big(64 * 1024, 'x');
    struct Case {
        const char* what;
        std::function<std::string(const fs::path&)> write;  // the error
    };
    const Case cases[] = {
        {"at once", [&](const fs::path& f) { return write_whole_file(f, big); }},
        {"piece by piece",
         [&](const fs::path& f) {
             // The first 8000 bytes fit under the limit; the next write crosses it, and after that
             // failure later writes and commit must keep returning false.
             WholeFile out(f);
             if (!out.write(big.substr(0, 8000))) return std::string("the first piece failed");
             if (out.write(big) || out.write("more") || out.commit()) return std::string("reported as written");
             return out.error();
         }},
    };
    for (const Case& c : cases) {
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (existing ? ", over an old file" : ", a new file"));
            const fs::path file = dir / "keep.pdf";
            fs::remove(file);
            if (existing) put(file, "the old report");
            // The lambda turns the expected error text "File too large" into 0 and any other
            // result into 1, so only the code is compared.
            const int code = talvero::test::with_file_size_limit(16 * 1024, [&] {
                return c.write(file) == "File too large" ? 0 : 1;
            });
            EXPECT_EQ(code, 0);
            if (existing) {
                EXPECT_EQ(contents(file), "the old report");
            }
            // Over an old file only keep.pdf remains; for a new file the folder must end empty,
            // with no partial or temporary file.
            EXPECT_EQ(names(dir), existing ? std::vector<std::string>{"keep.pdf"} : std::vector<std::string>{});
        }
    }
}

TEST_F(WholeFileTest, WriterDestroyedWithoutCommitLeavesTheOldFile)
{
    put(dir / "a.txt", "old");
    {
        // The writer is destroyed at the end of this block without commit, so the half-written
        // contents must be discarded.
        WholeFile out(dir / "a.txt");
        EXPECT_TRUE(out.write("half of it"));
    }
    EXPECT_EQ(contents(dir / "a.txt"), "old");
    EXPECT_EQ(names(dir), std::vector<std::string>{"a.txt"});
}

TEST_F(WholeFileTest, FullFileSystemKeepsTheOldFile)
{
    const fs::path mount = dir / "small";
    fs::create_directory(mount);
    // The returns 1 to 3 tell which check failed; kCannotMount means the small file system could
    // not be set up and the test is skipped.
    const int result = talvero::test::with_small_file_system(mount, 64 * 1024, [&] {
        const fs::path file = mount / "keep.ini";
        put(file, "old settings");
        // Fill what is left.
        {
            std::ofstream fill(mount / "filler", std::ios::binary);
            const std::string block(4096, 'f');
            // 64 blocks of 4 KiB are 256 KiB, more than the 64 KiB file system holds, so the loop
            // stops when the stream fails and no space is left.
            for (int i = 0; i < 64 && fill; ++i) fill << block;
        }
        // 32 KiB of new contents cannot fit, so the error must be the "No space left on device"
        // text and keep.ini must keep its old settings.
        const std::string error = write_whole_file(file, std::string(32 * 1024, 'n'));
        if (error != "No space left on device") return 1;
        if (contents(file) != "old settings") return 2;
        if (names(mount) != std::vector<std::string>{"filler", "keep.ini"}) return 3;
        return 0;
    });
    if (result == talvero::test::kCannotMount) GTEST_SKIP() << "no small file system can be mounted here";
    EXPECT_EQ(result, 0);
}

}  // namespace
