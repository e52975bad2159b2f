// The tools' one way of writing a file: complete under its name, or no file at all (neither the
// final one nor the temporary), and an error that names the file and the reason.
#include "base/output_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A directory of its own for each test, so that what is left in it is all the test wrote.
class OutputDirectory {
  public:
    OutputDirectory() {
        char name[] = "/tmp/intro_output_file_XXXXXX";
        path_ = mkdtemp(name);
    }
    ~OutputDirectory() {
        for (const std::string& entry : entries()) std::remove((path_ + "/" + entry).c_str());
        rmdir(path_.c_str());
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        DIR* dir = opendir(path_.c_str());
        while (const dirent* entry = dir != nullptr ? readdir(dir) : nullptr) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        if (dir != nullptr) closedir(dir);
        return names;
    }

  private:
    std::string path_;
};

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Files may grow to `bytes` only; a write past it fails with EFBIG instead of a signal.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }

  private:
    rlimit saved_{};
    void (*previous_handler_)(int) = nullptr;
};

}  // namespace

TEST(OutputFile, AppearsCompleteUnderItsNameAndLeavesNothingElse) {
    const OutputDirectory dir;
    std::string error;
    ASSERT_TRUE(write_output_file(dir / "a.bin", "abc", 3, error)) << error;
    ASSERT_TRUE(write_output_file(
        dir / "b.txt",
        [](std::FILE* file, std::string&) { return std::fputs("line\n", file) >= 0; }, error))
        << error;
    EXPECT_EQ(contents(dir / "a.bin"), "abc");
    EXPECT_EQ(contents(dir / "b.txt"), "line\n");
    EXPECT_EQ(dir.entries().size(), 2u);
    // Writing again replaces the file whole.
    ASSERT_TRUE(write_output_file(dir / "a.bin", "de", 2, error)) << error;
    EXPECT_EQ(contents(dir / "a.bin"), "de");
    EXPECT_EQ(dir.entries().size(), 2u);
}

TEST(OutputFile, EveryFailureLeavesNoFileAndSaysWhichAndWhy) {
    const OutputDirectory dir;
    std::string error;

    EXPECT_FALSE(write_output_file(dir / "missing/a.bin", "abc", 3, error));
    EXPECT_EQ(error, dir / "missing/a.bin" + ": cannot create: No such file or directory");

    // A writer that gives up, with its own reason and without one.
    EXPECT_FALSE(write_output_file(
        dir / "b.bin",
        [](std::FILE* file, std::string& reason) {
            std::fputs("half", file);
            reason = "the picture cannot be encoded";
            return false;
        },
        error));
    EXPECT_EQ(error, "the picture cannot be encoded");
    EXPECT_FALSE(write_output_file(
        dir / "c.bin", [](std::FILE*, std::string&) { return false; }, error));
    EXPECT_EQ(error.rfind(dir / "c.bin" + ": cannot write: ", 0), 0u) << error;

    {
        // The bytes fit the stream's buffer, so only the final flush finds that they cannot be
        // written; a writer that checked the stream before flushing would rename a short file.
        const FileSizeLimit limit(100);
        const std::string bytes(1000, 'x');
        EXPECT_FALSE(write_output_file(dir / "d.bin", bytes.data(), bytes.size(), error));
    }
    EXPECT_EQ(error, dir / "d.bin" + ": cannot write: File too large");

    // A final name that is a directory: the complete temporary cannot be renamed onto it.
    ASSERT_EQ(mkdir((dir / "e.bin").c_str(), 0700), 0);
    EXPECT_FALSE(write_output_file(dir / "e.bin", "abc", 3, error));
    EXPECT_EQ(error, dir / "e.bin" + ": cannot put the file in place: Is a directory");
    rmdir((dir / "e.bin").c_str());

    EXPECT_TRUE(dir.entries().empty());
}

TEST(OutputFile, IsNeverWrittenThroughAPlantedLinkAndFollowsItsOwnName) {
    const OutputDirectory dir;
    std::string error;
    std::ofstream(dir / "victim") << "another's file";
    // A link where a temporary name made of the process number would fall.
    const std::string planted = dir / ("window.partial-" + std::to_string(getpid()));
    ASSERT_EQ(symlink((dir / "victim").c_str(), planted.c_str()), 0);
    ASSERT_TRUE(write_output_file(dir / "window", "new", 3, error)) << error;
    EXPECT_EQ(contents(dir / "window"), "new");
    EXPECT_EQ(contents(dir / "victim"), "another's file");

    // A final name that is a link, through another: the file it stands for is replaced in its
    // own folder, and the links stay.
    ASSERT_EQ(mkdir((dir / "elsewhere").c_str(), 0700), 0);
    std::ofstream(dir / "elsewhere/real") << "old";
    ASSERT_EQ(symlink("elsewhere/real", (dir / "near").c_str()), 0);
    ASSERT_EQ(symlink("near", (dir / "linked").c_str()), 0);
    ASSERT_TRUE(write_output_file(dir / "linked", "newer", 5, error)) << error;
    EXPECT_EQ(contents(dir / "elsewhere/real"), "newer");
    struct stat link_info {};
    EXPECT_TRUE(lstat((dir / "linked").c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode));
    EXPECT_TRUE(lstat((dir / "near").c_str(), &link_info) == 0 && S_ISLNK(link_info.st_mode));

    std::remove((dir / "elsewhere/real").c_str());
    EXPECT_EQ(rmdir((dir / "elsewhere").c_str()), 0) << "something else was left there";
    std::remove(planted.c_str());
    EXPECT_EQ(dir.entries().size(), 4u);  // victim, window, near, linked
}
