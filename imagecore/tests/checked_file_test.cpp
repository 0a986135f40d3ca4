/*
 * Checks checked_file and checked_files on real folders. A refused replacement (full disk,
 * read-only folder or file, circular link) keeps the older file and leaves no temporary. A
 * successful one keeps the file's permissions and writes through links. Pipes are written in
 * place, and a set replaces its files only after every one is written. Temporaries named
 * .vx<process>-<n> are removed once old and of an ended process. testsupport supplies the small
 * tmpfs disk, temporary folders and capture of printed messages; entries counts a folder's entries
 * to show what remains.
 */
#include "imagecore/files/checked_file.h"
#include "imagecore/files/checked_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/full_disk.h"
#include "testsupport/vx_test.h"

namespace {

using vx_test::read_file;
using vx_test::write_file;

int entries(const std::filesystem::path& dir)
{
    // Counts the direct entries of the folder only, without recursing.
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

// Whether replacing the file with `size` bytes failed with `error` and said
// so; the file itself is left to the caller to look at.
void expect_refused(const std::string& path, size_t size, int error)
{
    const std::string printed = vx_test::printed_by([&] {
        checked_file out(path.c_str(), "w");
        // When write fails, close is not reached; the result must be false either way.
        EXPECT_FALSE(out.write(std::string(size, 'x')) && out.close());
        EXPECT_EQ(out.error(), error) << path;
    });
    EXPECT_NE(
        printed.find("Could not write file " + path + ": " + checked_file::reason_of(error) + "\n"),
        std::string::npos)
        << printed;
}

TEST(CheckedFile, AFullDiskOrAFolderTurnedReadOnlyLeavesTheOlderFileWhole)
{
    const vx_test::SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const std::string path = disk.file("table.csv");
    write_file(path, "older");
    disk.fill();
    expect_refused(path, 16384, ENOSPC);
    EXPECT_EQ(read_file(path), "older");
    // The two entries are table.csv and the .filler file that fills the disk.
    EXPECT_EQ(entries(disk.file("")), 2) << "no temporary file is left";

    std::filesystem::remove(disk.file(".filler"));
    ASSERT_TRUE(disk.readOnly());
    expect_refused(path, 10, EROFS);
    expect_refused(disk.file("new.csv"), 10, EROFS);
    EXPECT_EQ(read_file(path), "older");
    // One entry: new.csv was not created.
    EXPECT_EQ(entries(disk.file("")), 1);
}

TEST(CheckedFile, AReadOnlyFileIsRefusedAndAWrittenOneKeepsItsPermissions)
{
    vx_test::TempDir dir;
    const std::string path = dir.file("rule.txt");
    write_file(path, "older");
    {
        const vx_test::ReadOnlyFile read_only(path);
        if (!read_only.made())
            GTEST_SKIP() << read_only.why();
        // The expected error depends on whether the test runs as root.
        expect_refused(path, 10, geteuid() == 0 ? EROFS : EACCES);
        EXPECT_EQ(read_file(path), "older");
    }
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    checked_file out(path.c_str(), "w");
    ASSERT_TRUE(out.write("newer") && out.close());
    EXPECT_EQ(read_file(path), "newer");
    // Exactly 0600 survives the replacement.
    EXPECT_EQ(std::filesystem::status(path).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(entries(dir.path()), 1);
}

TEST(CheckedFile, ANameOfAnyLegalLengthIsWrittenAndALinkStaysALink)
{
    namespace fs = std::filesystem;
    vx_test::TempDir dir;
    const auto replace = [](const std::string& path, const std::string& text) {
        checked_file out(path.c_str(), "w");
        return out.write(text) && out.close();
    };
    // Names up to the system's limit of 255 characters.
    const std::string longest = dir.file(std::string(251, 'n') + ".pgm");
    write_file(longest, "older");
    EXPECT_TRUE(replace(longest, "newer"));
    EXPECT_EQ(read_file(longest), "newer");

    // A relative link in one folder to a file in another, and a link to a
    // file not made yet.
    fs::create_directories(dir.path() / "links");
    fs::create_directories(dir.path() / "files");
    write_file(dir.file("files/kept.txt"), "older");
    fs::create_symlink("../files/kept.txt", dir.path() / "links/kept.txt");
    fs::create_symlink("../files/made.txt", dir.path() / "links/made.txt");
    // Writing through a link replaces its target. The dangling link makes files/made.txt, and both
    // links stay links.
    EXPECT_TRUE(replace(dir.file("links/kept.txt"), "newer"));
    EXPECT_TRUE(replace(dir.file("links/made.txt"), "made"));
    for (const char* name : {"links/kept.txt", "links/made.txt"})
        EXPECT_TRUE(fs::is_symlink(dir.path() / name)) << name;
    EXPECT_EQ(read_file(dir.file("files/kept.txt")), "newer");
    EXPECT_EQ(read_file(dir.file("files/made.txt")), "made");
    // Two entries in each folder show that no temporary is left beside the links or the targets.
    EXPECT_EQ(entries(dir.path() / "links"), 2);
    EXPECT_EQ(entries(dir.path() / "files"), 2);

    // Links in a ring name no file: refused, the links as they were.
    fs::create_symlink("ring.b", dir.path() / "ring.a");
    fs::create_symlink("ring.a", dir.path() / "ring.b");
    vx_test::printed_by([&] { EXPECT_FALSE(replace(dir.file("ring.a"), "x")); });
    EXPECT_TRUE(fs::is_symlink(dir.path() / "ring.a"));
}

TEST(CheckedFile, APipeOrADeviceIsWrittenInPlace)
{
    vx_test::TempDir dir;
    const std::string pipe = dir.file("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // The reader is opened without blocking first, so the writer's open finds a reader and the
    // test does not hang.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    checked_file out(pipe.c_str(), "w");
    EXPECT_TRUE(out.write("through") && out.close());
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 7);
    ::close(reader);
    EXPECT_TRUE(std::filesystem::is_fifo(pipe)) << "no plain file in its place";
}

TEST(CheckedFiles, ASetReplacesItsOlderFilesOnlyOnceEveryOneIsWritten)
{
    vx_test::TempDir dir;
    write_file(dir.file("a.txt"), "older a");
    write_file(dir.file("b.txt"), "older b");
    {
        checked_files set;
        // The 50-byte limit makes only b's 100-byte write fail.
        const vx_test::FileSizeLimit limit(50);
        bool written[3] = {};
        bool committed = true;
        vx_test::printed_by([&] {
            written[0] = set.open(dir.file("a.txt"), "w").write("newer a");
            written[1] = set.open(dir.file("b.txt"), "w").write(std::string(100, 'b'));
            written[2] = set.open(dir.file("c.txt"), "w").write("new c");
            committed = set.commit();
        });
        EXPECT_TRUE(written[0] && written[2]);
        EXPECT_FALSE(committed);
        EXPECT_EQ(set.failed(), dir.file("b.txt"));
    }
    // After the failed commit, a and b keep their older contents and c was never made.
    EXPECT_EQ(read_file(dir.file("a.txt")), "older a");
    EXPECT_EQ(read_file(dir.file("b.txt")), "older b");
    EXPECT_EQ(entries(dir.path()), 2) << "no new file, no temporary file";

    // Finished but not committed: the older file stays, the temporary goes
    // with the object.
    {
        checked_file alone(dir.file("a.txt").c_str(), "w");
        ASSERT_TRUE(alone.write("newer a") && alone.finish());
        EXPECT_EQ(read_file(dir.file("a.txt")), "older a");
    }
    EXPECT_EQ(entries(dir.path()), 2);

    checked_files set;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        set.open(dir.file(name), "w").write(std::string("new ") + name);
    EXPECT_TRUE(set.commit());
    EXPECT_EQ(set.failed(), "");
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(read_file(dir.file(name)), std::string("new ") + name);
    EXPECT_EQ(entries(dir.path()), 3);
}

TEST(CheckedFile, TemporariesOfWritesThatEndedGoOnceTheyAreOldAndNothingElse)
{
    namespace fs = std::filesystem;
    vx_test::TempDir dir;
    // A process number that no process has any more.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string alive = std::to_string(getpid());

    // Ten minutes back counts as old for the cleanup.
    const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    const auto make = [&](const std::string& name, bool aged) {
        write_file(dir.file(name), "left");
        if (aged)
            fs::last_write_time(dir.file(name), old);
    };
    make(".vx" + dead + "-0", true);
    make(".vx" + dead + "-1", false);
    make(".vx" + alive + "-57", true);
    make(".vx1-0", true);
    make(".vx" + dead + "-2.bak", true);
    make(".vx-3", true);
    make("vx" + dead + "-4", true);
    fs::create_directory(dir.path() / (".vx" + dead + "-5"));
    fs::last_write_time(dir.path() / (".vx" + dead + "-5"), old);

    checked_file out(dir.file("table.csv").c_str(), "w");
    ASSERT_TRUE(out.write("rows") && out.close());
    // Only the aged temporary of the ended process goes. Kept are one too young, one of the
    // running process, one of process 1, one with a suffix, one without a process number, one
    // without the leading dot, and a folder.
    EXPECT_FALSE(fs::exists(dir.file(".vx" + dead + "-0")));
    for (const std::string& kept :
         {".vx" + dead + "-1", ".vx" + alive + "-57", std::string(".vx1-0"),
          ".vx" + dead + "-2.bak", std::string(".vx-3"), "vx" + dead + "-4", ".vx" + dead + "-5"})
        EXPECT_TRUE(fs::exists(dir.file(kept))) << kept;
    // Seven entries made, one removed, plus table.csv.
    EXPECT_EQ(entries(dir.path()), 8);
}

}  // namespace
