// The tools' one way of writing a file: complete under its name, or no file at all (neither the
// final one nor the temporary), and an error that names the file and the reason.
#include "base/output_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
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

// Where the file goes is settled when its temporary is made: what is put at the name or in the
// folder's place afterwards changes nothing, and a file kept is never replaced.
TEST(OutputFile, TheLastStepGoesWhereTheFirstOneSettled) {
    const OutputDirectory dir;
    ASSERT_EQ(mkdir((dir / "shared").c_str(), 0700), 0);
    std::ofstream(dir / "victim") << "another's file";
    struct Case {
        bool link;  // at shared/out: a link to the victim, else a file
        Existing existing;
        bool placed;
    };
    for (const Case& c :
         {Case{true, Existing::keep, false}, Case{true, Existing::replace, true},
          Case{false, Existing::keep, false}, Case{false, Existing::replace, true}}) {
        SCOPED_TRACE(std::string(c.link ? "a link" : "a file") +
                     (c.existing == Existing::keep ? ", kept" : ", replaced"));
        TemporaryFile file = create_temporary_beside(dir / "shared/out");
        ASSERT_GE(file.descriptor, 0) << std::strerror(errno);
        ASSERT_EQ(write(file.descriptor, "new", 3), 3);
        close(file.descriptor);
        if (c.link) {
            ASSERT_EQ(symlink((dir / "victim").c_str(), (dir / "shared/out").c_str()), 0);
        } else {
            std::ofstream(dir / "shared/out") << "first";
        }
        errno = 0;
        EXPECT_EQ(place_temporary(file, c.existing), c.placed);
        EXPECT_EQ(errno, c.placed ? 0 : EEXIST);
        discard_temporary(file);
        struct stat info {};
        ASSERT_EQ(lstat((dir / "shared/out").c_str(), &info), 0);
        EXPECT_EQ(S_ISLNK(info.st_mode), c.link && !c.placed);
        EXPECT_EQ(contents(dir / "shared/out"), c.placed ? "new"
                                                : c.link ? "another's file"
                                                         : "first");
        EXPECT_EQ(contents(dir / "victim"), "another's file");
        std::remove((dir / "shared/out").c_str());
        EXPECT_EQ(rmdir((dir / "shared").c_str()), 0) << "a temporary was left";
        ASSERT_EQ(mkdir((dir / "shared").c_str(), 0700), 0);
    }

    // The folder moved away and another put in its place: the file goes into the first.
    TemporaryFile file = create_temporary_beside(dir / "shared/out");
    ASSERT_GE(file.descriptor, 0);
    close(file.descriptor);
    ASSERT_EQ(rename((dir / "shared").c_str(), (dir / "moved").c_str()), 0);
    ASSERT_EQ(symlink((dir / "elsewhere").c_str(), (dir / "shared").c_str()), 0);
    EXPECT_TRUE(place_temporary(file, Existing::keep));
    discard_temporary(file);
    struct stat info {};
    EXPECT_EQ(lstat((dir / "moved/out").c_str(), &info), 0);
    EXPECT_EQ(lstat((dir / "elsewhere").c_str(), &info), -1);
    std::remove((dir / "moved/out").c_str());
    rmdir((dir / "moved").c_str());
    std::remove((dir / "shared").c_str());
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"victim"});
}

// Replacing a file judged a moment before: only that very file is replaced. Whatever took its
// place meanwhile (another file, a link, a FIFO, nothing) stays as it is, and so does the file
// a link reaches.
TEST(OutputFile, ReplacesOnlyTheFileItWasToReplace) {
    const OutputDirectory dir;
    const std::string out = dir / "out";
    std::ofstream(dir / "victim") << "another's file";
    struct Case {
        const char* meanwhile;
        std::function<void()> put_there;
        FileType left;
        const char* contents;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, FileType::regular, "new"},
        {"another file", [&] { std::ofstream(out) << "put there"; }, FileType::regular,
         "put there"},
        {"a link", [&] { symlink((dir / "victim").c_str(), out.c_str()); }, FileType::other, ""},
        {"a FIFO", [&] { mkfifo(out.c_str(), 0600); }, FileType::stream, ""},
        {"nothing", [] {}, FileType::missing, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.meanwhile);
        std::ofstream(out) << "judged";
        const FileFacts judged = file_facts(out, false);
        TemporaryFile file = create_temporary_beside(out);
        ASSERT_GE(file.descriptor, 0) << std::strerror(errno);
        ASSERT_EQ(write(file.descriptor, "new", 3), 3);
        close(file.descriptor);
        // Moved away, not removed: a file made next could have a removed one's number.
        const bool changed = &c != &cases[0];
        if (changed) std::rename(out.c_str(), (dir / "judged").c_str());
        c.put_there();
        errno = 0;
        EXPECT_EQ(replace_if_unchanged(file, judged), !changed);
        EXPECT_EQ(errno, changed ? EEXIST : 0);
        discard_temporary(file);
        EXPECT_EQ(file_facts(out, false).type, c.left);
        if (c.left == FileType::regular) {
            EXPECT_EQ(contents(out), c.contents);
        }
        EXPECT_EQ(contents(dir / "victim"), "another's file");
        std::remove(out.c_str());
        std::remove((dir / "judged").c_str());
        EXPECT_EQ(dir.entries(), std::vector<std::string>{"victim"}) << "a temporary was left";
    }
}

TEST(OutputFile, ANameTooLongForTheTemporaryEndingIsWrittenAllTheSame) {
    const OutputDirectory dir;
    std::string error;
    for (const std::size_t length :
         {NAME_MAX - temporary_name_suffix_bytes, std::size_t{NAME_MAX}}) {
        const std::string name(length, 'n');
        ASSERT_TRUE(write_output_file(dir / name, "abc", 3, error)) << error;
        EXPECT_EQ(contents(dir / name), "abc");
    }
    EXPECT_EQ(dir.entries().size(), 2u);
}

// A program killed while writing leaves its temporary; the next start removes it, and only what
// is surely its own and no longer written.
TEST(OutputFile, StaleTemporariesOfOursAloneAreRemoved) {
    const OutputDirectory dir;
    const auto make = [&](const std::string& name, bool old) {
        std::ofstream(dir / name) << "partial";
        if (old) {
            const timeval hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
            utimes((dir / name).c_str(), hour_ago);
        }
    };
    make("window.partial-Ab3dE9", true);   // removed
    make("window.partial-Fresh1", false);  // still being written, perhaps
    make("other.partial-Ab3dE9", true);    // not a name of ours
    ASSERT_EQ(mkdir((dir / "window.partial-Folder").c_str(), 0700), 0);
    ASSERT_EQ(
        symlink((dir / "other.partial-Ab3dE9").c_str(), (dir / "window.partial-Linked").c_str()),
        0);
    const bool as_root = geteuid() == 0;
    if (as_root) {
        make("window.partial-Theirs", true);
        ASSERT_EQ(chown((dir / "window.partial-Theirs").c_str(), 65534, 65534), 0);
    }
    remove_stale_temporaries(
        dir / "", [](const std::string& name) { return name.starts_with("window.partial-"); }, 600);
    std::vector<std::string> left = dir.entries();
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected{"other.partial-Ab3dE9", "window.partial-Folder",
                                      "window.partial-Fresh1", "window.partial-Linked"};
    if (as_root) expected.push_back("window.partial-Theirs");
    EXPECT_EQ(left, expected);
    rmdir((dir / "window.partial-Folder").c_str());
}
