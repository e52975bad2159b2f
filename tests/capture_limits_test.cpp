// tornpaper-capture at the system's limits: a full disk, a file size limit and too little
// memory end a run with exit 1, the reason and what was kept.
#include <sys/wait.h>

#include <cstdint>

#include "capture_run.h"

namespace {

TEST(CaptureTool, FullDiskDuringPngSaysWhatWasKept) {
    if (geteuid() != 0 || !on_path("unshare")) GTEST_SKIP() << "needs root and unshare";
    const fs::path dir = make_scratch_directory();
    fs::create_directory(dir / "small");
    // A file system of 192 KiB of its own, in a mount namespace of its own; the frames it
    // kept are copied out before it goes.
    const std::string command =
        "unshare -m sh -c 'mount -t tmpfs -o size=192k tmpfs \"$1/small\" || exit 99; "
        "\"$0\" --frames 200 --png \"$1/small/frames\" 2>\"$1/stderr\"; status=$?; "
        "cp -r \"$1/small/frames\" \"$1/kept\"; exit $status' " INTRO_CAPTURE_PATH " " +
        dir.string();
    const int status = std::system(command.c_str());
    if (WEXITSTATUS(status) == 99) GTEST_SKIP() << "no tmpfs could be mounted";
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string said = read_file(dir / "stderr");
    EXPECT_NE(said.find("No space left on device"), std::string::npos) << said;
    std::size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(dir / "kept")) {
        ++kept;
        EXPECT_EQ(decode_png(entry.path()).height, 200) << entry.path();
    }
    EXPECT_GT(kept, 0u);
    EXPECT_NE(said.find("kept " + std::to_string(kept) + " PNG frames in "), std::string::npos)
        << said;
    EXPECT_TRUE(partial_files(dir).empty());
    fs::remove_all(dir);
}

TEST(CaptureTool, FileSizeLimitIsHandledAsAFullDisk) {
    if (!on_path("prlimit")) GTEST_SKIP() << "no prlimit on PATH";
    const fs::path dir = make_scratch_directory();
    fs::create_directory(dir / "tmp");
    // The music outgrows 200000 bytes at about frame 140, after three of the PNG frames. The
    // message names the output, its control characters escaped, and never the temporary; for
    // standard output, the folder where it was staged.
    struct Case {
        std::string wav, said;
    };
    for (const Case& c :
         {Case{"music.wav", "music.wav: File too large"},
          Case{"music\x1b[2J\n.wav", "music\\x1b[2J\\x0a.wav: File too large"},
          Case{"-", "- (staged in " + (dir / "tmp").string() + "): File too large"}}) {
        SCOPED_TRACE(c.wav);
        fs::remove_all(dir / "frames");
        const ToolRun run =
            run_tool(dir, {"--frames", "300", "--png", "frames", "--every", "50", "--wav", c.wav},
                     {.environment = {"TMPDIR=" + (dir / "tmp").string()},
                      .wrapper = {"prlimit", "--fsize=200000"}});
        EXPECT_EQ(run.exit_status, 1) << run.error_text;
        EXPECT_NE(run.error_text.find(c.said), std::string::npos) << run.error_text;
        EXPECT_EQ(run.error_text.find("partial"), std::string::npos) << run.error_text;
        EXPECT_NE(run.error_text.find("kept 3 PNG frames in frames"), std::string::npos)
            << run.error_text;
        EXPECT_FALSE(fs::exists(dir / c.wav));
        EXPECT_TRUE(partial_files(dir).empty());
    }
    fs::remove_all(dir);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
constexpr bool sanitized_build = false;
#else
constexpr bool sanitized_build = true;  // whose shadow memory no address-space limit allows
#endif

TEST(CaptureTool, OutOfMemoryIsExitOneWithAMessage) {
    if (sanitized_build || !on_path("prlimit")) GTEST_SKIP() << "sanitized, or no prlimit";
    const fs::path dir = make_scratch_directory();
    const auto run_within = [&](std::uint64_t bytes, std::vector<std::string> args) {
        return run_tool(dir, args, {.wrapper = {"prlimit", "--as=" + std::to_string(bytes)}});
    };
    const std::vector<std::string> recording{"--frames", "5", "--png", "frames", "--wav", "m.wav"};
    int out_of_memory_runs = 0;
    // Every limit under which the tool reaches main ends the recording well, or with exit 1 and
    // the reason. Below some limit the C library's start-up fails before main; that is no fault
    // of the tool, and seen by --help failing too.
    const auto recording_works_within = [&](std::uint64_t bytes) {
        const ToolRun run = run_within(bytes, recording);
        fs::remove_all(dir / "frames");
        fs::remove(dir / "m.wav");
        if (run.exit_status == 0) return true;
        if (run_within(bytes, {"--help"}).exit_status != 0) return false;
        EXPECT_EQ(run.exit_status, 1) << bytes << " bytes: " << run.error_text;
        EXPECT_NE(run.error_text.find(" memory"), std::string::npos) << run.error_text;
        ++out_of_memory_runs;
        return false;
    };
    // The least limit for --help, then the least for the recording, to a page.
    const auto least = [](std::uint64_t low, std::uint64_t high, auto enough) {
        while (high - low > 4096) {
            const std::uint64_t middle = (low + high) / 2;
            (enough(middle) ? high : low) = middle;
        }
        return high;
    };
    const std::uint64_t generous = 1u << 30;
    ASSERT_TRUE(recording_works_within(generous));
    const std::uint64_t started = least(1u << 20, generous, [&](std::uint64_t bytes) {
        return run_within(bytes, {"--help"}).exit_status == 0;
    });
    const std::uint64_t recorded = least(started, generous, recording_works_within);
    for (std::uint64_t bytes = started; bytes < recorded; bytes += (recorded - started) / 8 + 1) {
        recording_works_within(bytes);
    }
    EXPECT_GT(out_of_memory_runs, 0) << "no limit between " << started << " and " << recorded;
    EXPECT_TRUE(partial_files(dir).empty());
    fs::remove_all(dir);
}

}  // namespace
