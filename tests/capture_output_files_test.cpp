// Where tornpaper-capture's files go: into standard output, FIFOs and devices as they are,
// through links to the files where they lie, never through a link planted where a temporary
// file would go, and after an interruption nothing but complete files.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "capture_run.h"
#include "tools/capture/capture.h"
#include "tools/capture/output_checks.h"

namespace {

TEST(CaptureTool, StandardOutputFifosAndCharacterDevicesAreWrittenIntoNotReplaced) {
    const fs::path dir = make_scratch_directory();
    fs::create_directory(dir / "tmp");
    const std::vector<std::string> temporary_folder{"TMPDIR=" + (dir / "tmp").string()};
    ASSERT_EQ(run_tool(dir, {"--frames", "30", "--wav", "reference.wav"}).exit_status, 0);
    const std::string reference = read_file(dir / "reference.wav");

    const ToolRun to_stdout = run_tool(dir, {"--frames", "30", "--wav", "-"},
                                       {temporary_folder, dir / "from-stdout.wav"});
    EXPECT_EQ(to_stdout.exit_status, 0) << to_stdout.error_text;
    EXPECT_TRUE(read_file(dir / "from-stdout.wav") == reference);

    // The reader waits for a writer, which never comes if the FIFO is replaced: then it is
    // left behind, and the test fails rather than hangs.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    auto from_fifo = std::make_shared<std::promise<std::string>>();
    std::future<std::string> read_from_fifo = from_fifo->get_future();
    std::thread([from_fifo, fifo = dir / "fifo"] {
        from_fifo->set_value(read_file(fifo));
    }).detach();
    const ToolRun to_fifo = run_tool(dir, {"--frames", "30", "--wav", "fifo"}, {temporary_folder});
    EXPECT_EQ(to_fifo.exit_status, 0) << to_fifo.error_text;
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    ASSERT_EQ(read_from_fifo.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_TRUE(read_from_fifo.get() == reference);

    // A node of the null device, where root may make one.
    if (mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        const ToolRun to_null =
            run_tool(dir, {"--frames", "30", "--force", "--wav", "null"}, {temporary_folder});
        EXPECT_EQ(to_null.exit_status, 0) << to_null.error_text;
        EXPECT_TRUE(fs::is_character_file(dir / "null"));
    }
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));
    EXPECT_TRUE(partial_files(dir).empty());
    fs::remove_all(dir);
}

// True once the process has a handler for `signal_number`, from the kernel's mask of caught
// signals; false when the process is gone.
bool catches_signal(pid_t pid, int signal_number) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigCgt:")) {
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal_number - 1)) & 1;
        }
    }
    return false;
}

// Waits until `folder` holds a file named `name`, woken by the folder's changes; the limit
// only bounds a hang. The watch must begin before whatever makes the file.
class FileWatch {
  public:
    explicit FileWatch(const fs::path& folder)
        : folder_(folder), watch_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(inotify_add_watch(watch_, folder.c_str(), IN_CREATE | IN_MOVED_TO), 0)
            << std::strerror(errno);
    }
    ~FileWatch() { close(watch_); }
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    bool wait_for(const std::string& name, std::chrono::milliseconds limit) {
        const auto give_up_at = std::chrono::steady_clock::now() + limit;
        while (!fs::exists(folder_ / name)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                give_up_at - std::chrono::steady_clock::now());
            pollfd changed{.fd = watch_, .events = POLLIN, .revents = 0};
            if (left.count() <= 0 || poll(&changed, 1, static_cast<int>(left.count())) <= 0) {
                return fs::exists(folder_ / name);
            }
            alignas(inotify_event) char events[4096];
            while (read(watch_, events, sizeof events) > 0) {
            }
        }
        return true;
    }

  private:
    fs::path folder_;
    int watch_;
};

TEST(CaptureTool, InterruptedRunLeavesOnlyCompleteFiles) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        const fs::path dir = make_scratch_directory();
        const fs::path stderr_file = dir.string() + ".stderr";
        // A long recording, interrupted once its first frame is written: the WAV is never
        // complete, some PNGs are. The tool catches the signals before it records anything.
        fs::create_directory(dir / "frames");
        FileWatch frames(dir / "frames");
        const pid_t pid = spawn_tool(
            dir, {"--frames", "1000000", "--png", "frames", "--every", "500", "--wav", "music.wav"},
            stderr_file);
        const bool ready = frames.wait_for(frame_file(0), std::chrono::seconds(60)) &&
                           catches_signal(pid, signal_number);
        EXPECT_TRUE(ready) << "no first frame, or no handler for the signal";
        kill(pid, ready ? signal_number : SIGKILL);
        const ToolRun run = wait_for_program(pid, stderr_file);
        EXPECT_EQ(run.exit_status, 128 + signal_number) << run.error_text;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string name = entry.path().filename();
            EXPECT_EQ(name.find("partial"), std::string::npos) << name;
            EXPECT_NE(name, "music.wav");
            if (entry.path().extension() == ".png") {
                EXPECT_EQ(decode_png(entry.path()).height, 200) << name;
            }
        }
        fs::remove_all(dir);
    }
}

// How to run the tool as `nobody` when the test runs as root: then a link followed by mistake
// reaches no more than nobody may write. Everything under `dir` is given to nobody. Empty (the
// tool runs as the test's own user) where that cannot be done.
std::vector<std::string> unprivileged_runner(const fs::path& dir) {
    const std::vector<std::string> as_nobody{"setpriv", "--reuid=65534", "--regid=65534",
                                             "--clear-groups"};
    if (geteuid() != 0 || !on_path("setpriv")) return {};
    lchown(dir.c_str(), 65534, 65534);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        lchown(entry.path().c_str(), 65534, 65534);
    }
    const std::string can_run =
        "setpriv --reuid=65534 --regid=65534 --clear-groups sh -c "
        "'test -x \"$0\" && test -w \"$1\"' " INTRO_CAPTURE_PATH " " +
        dir.string();
    return std::system(can_run.c_str()) == 0 ? as_nobody : std::vector<std::string>{};
}

// The last process number given out, from which the next ones can be foreseen.
int last_process_number() {
    std::ifstream last("/proc/sys/kernel/ns_last_pid");
    int number = getpid();
    last >> number;
    return number;
}

// Every name holding "partial" under `dir` that is not one of the links the test planted.
std::vector<std::string> temporary_files_left(const fs::path& dir) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        if (name.find("partial") != std::string::npos && !entry.is_symlink()) {
            found.push_back(name);
        }
    }
    return found;
}

TEST(CaptureTool, TemporaryFilesAreNeverMadeThroughAPlantedLink) {
    const fs::path dir = make_scratch_directory();
    ASSERT_EQ(run_tool(dir, {"--frames", "30", "--wav", "reference.wav"}).exit_status, 0);
    const std::string reference = read_file(dir / "reference.wav");
    fs::create_directory(dir / "tmp");
    fs::create_directory(dir / "frames");
    std::ofstream(dir / "victim") << "another's file";
    // Links where a temporary name made of the process number would fall, for the process
    // numbers about to be given out, as another user could plant them in a shared folder.
    const int next = last_process_number() + 1;
    for (int pid = next; pid < next + 1000; ++pid) {
        const std::string ending = ".partial-" + std::to_string(pid);
        for (const fs::path& name :
             {dir / "tmp" / ("tornpaper-capture-music.wav" + ending), dir / ("music.wav" + ending),
              dir / "frames" / (frame_file(0) + ending)}) {
            fs::create_symlink(dir / "victim", name);
        }
    }
    ToolSetting setting{.environment = {"TMPDIR=" + (dir / "tmp").string()},
                        .stdout_file = dir / "stdout.wav",
                        .wrapper = unprivileged_runner(dir)};
    const ToolRun to_stdout = run_tool(dir, {"--frames", "30", "--wav", "-"}, setting);
    EXPECT_EQ(to_stdout.exit_status, 0) << to_stdout.error_text;
    setting.stdout_file = "/dev/null";
    const ToolRun to_files = run_tool(
        dir, {"--frames", "30", "--wav", "music.wav", "--png", "frames", "--every", "10"}, setting);
    EXPECT_EQ(to_files.exit_status, 0) << to_files.error_text;

    EXPECT_EQ(read_file(dir / "victim"), "another's file");
    EXPECT_TRUE(read_file(dir / "stdout.wav") == reference);
    EXPECT_TRUE(read_file(dir / "music.wav") == reference);
    EXPECT_EQ(decode_png(dir / "frames" / frame_file(0)).height, 200);
    EXPECT_TRUE(fs::is_symlink(dir / ("music.wav.partial-" + std::to_string(next))));
    EXPECT_TRUE(temporary_files_left(dir).empty());
    fs::remove_all(dir);
}

TEST(CaptureTool, LinksAreFollowedAndTheirFilesReplacedWhereTheyLie) {
    const fs::path dir = make_scratch_directory();
    ASSERT_EQ(run_tool(dir, {"--frames", "30", "--wav", "reference.wav"}).exit_status, 0);
    const std::string reference = read_file(dir / "reference.wav");
    fs::create_directory(dir / "other");
    fs::create_directory(dir / "links");
    for (const char* name : {"old.wav", "other/old.wav"}) std::ofstream(dir / name) << "older";
    fs::create_symlink("../old.wav", dir / "links" / "near");
    fs::create_symlink("near", dir / "links" / "chain");
    fs::create_symlink(dir / "other" / "old.wav", dir / "links" / "far");
    fs::create_symlink("/proc/self/fd/1", dir / "links" / "stdout");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0666), 0);
    fs::create_symlink("../fifo", dir / "links" / "to-fifo");
    ToolSetting setting{.wrapper = unprivileged_runner(dir)};

    // Without --force a link to a file is an existing file.
    EXPECT_EQ(run_tool(dir, {"--frames", "30", "--wav", "links/near"}, setting).exit_status, 2);
    EXPECT_EQ(read_file(dir / "old.wav"), "older");

    struct Case {
        std::string link, file;
    };
    for (const Case& c : {Case{"links/chain", "old.wav"}, Case{"links/far", "other/old.wav"},
                          Case{"links/stdout", "redirected.wav"}}) {
        SCOPED_TRACE(c.link);
        setting.stdout_file = dir / "redirected.wav";
        const ToolRun run = run_tool(dir, {"--frames", "30", "--force", "--wav", c.link}, setting);
        EXPECT_EQ(run.exit_status, 0) << run.error_text;
        EXPECT_TRUE(read_file(dir / c.file) == reference);
        EXPECT_TRUE(fs::is_symlink(dir / c.link));
    }
    EXPECT_TRUE(fs::is_symlink(dir / "links" / "near"));

    // A link to no file yet makes the file where the link points, --force or not; one into a
    // missing folder is refused before anything is written.
    fs::create_symlink("../new.wav", dir / "links" / "to-new");
    const ToolRun to_new = run_tool(dir, {"--frames", "30", "--wav", "links/to-new"}, setting);
    EXPECT_EQ(to_new.exit_status, 0) << to_new.error_text;
    EXPECT_TRUE(read_file(dir / "new.wav") == reference);
    fs::create_symlink("../missing/new.wav", dir / "links" / "into-missing");
    for (const bool force : {false, true}) {
        std::vector<std::string> args{"--frames", "30", "--wav", "links/into-missing"};
        if (force) args.push_back("--force");
        const ToolRun into_missing = run_tool(dir, args, setting);
        EXPECT_EQ(into_missing.exit_status, 2) << into_missing.error_text;
        EXPECT_NE(into_missing.error_text.find("links/into-missing is a link into"),
                  std::string::npos)
            << into_missing.error_text;
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // A FIFO behind a link is written into, --force or not.
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "--force" : "no --force");
        auto from_fifo = std::make_shared<std::promise<std::string>>();
        std::future<std::string> read_from_fifo = from_fifo->get_future();
        std::thread([from_fifo, fifo = dir / "fifo"] {
            from_fifo->set_value(read_file(fifo));
        }).detach();
        std::vector<std::string> args{"--frames", "30", "--wav", "links/to-fifo"};
        if (force) args.push_back("--force");
        const ToolRun run = run_tool(dir, args, setting);
        EXPECT_EQ(run.exit_status, 0) << run.error_text;
        ASSERT_EQ(read_from_fifo.wait_for(std::chrono::seconds(60)), std::future_status::ready);
        EXPECT_TRUE(read_from_fifo.get() == reference);
        EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
    }
    EXPECT_TRUE(partial_files(dir).empty());
    fs::remove_all(dir);
}

// Runs the tool with `args` in `dir`, held still once `frames` (a folder under `dir` that --png
// writes, with a frame 5000 of a longer run) holds frame 0, while `change` changes what is at
// an output's name; then lets it finish.
ToolRun run_changed_during_the_run(const fs::path& dir, const std::vector<std::string>& args,
                                   const fs::path& frames, const std::function<void()>& change,
                                   const ToolSetting& setting = {}) {
    const fs::path stderr_file = dir.string() + ".stderr";
    FileWatch watch(dir / frames);
    const pid_t pid = spawn_tool(dir, args, stderr_file, setting);
    const bool first = watch.wait_for(frame_file(0), std::chrono::seconds(60));
    kill(pid, first ? SIGSTOP : SIGKILL);
    EXPECT_FALSE(fs::exists(dir / frames / frame_file(5000))) << "stopped too late";
    change();
    kill(pid, SIGCONT);
    return wait_for_program(pid, stderr_file);
}

// What another user can put at an output's name in a shared folder while a recording runs, once
// the first frame is out: the output never goes through it, and without --force it is kept.
TEST(CaptureTool, WhatAppearsAtAnOutputsNameDuringTheRunDecidesNothing) {
    const fs::path dir = make_scratch_directory();
    ASSERT_EQ(run_tool(dir, {"--frames", "6000", "--wav", "reference.wav"}).exit_status, 0);
    const std::string reference = read_file(dir / "reference.wav");
    // A link to another file, to the null device, to a FIFO nobody reads, or another run's file.
    enum class Planted { link_to_file, link_to_null, link_to_fifo, file };
    struct Case {
        std::string name;  // under shared/
        Planted planted;
        bool force;
    };
    const Case cases[] = {
        {"out.wav", Planted::link_to_file, false},
        {"out.wav", Planted::link_to_file, true},
        {"out.wav", Planted::link_to_null, false},
        {"out.wav", Planted::link_to_null, true},
        {"out.wav", Planted::link_to_fifo, false},
        {"out.wav", Planted::link_to_fifo, true},
        {"out.wav", Planted::file, false},
        {"out.wav", Planted::file, true},
        {"frames/" + frame_file(5000), Planted::file, false},
        {"frames/" + frame_file(5000), Planted::link_to_file, true},
        {"frames/" + frame_file(5000), Planted::link_to_null, false},
        {"frames/" + frame_file(5000), Planted::link_to_fifo, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + ", planted " + std::to_string(static_cast<int>(c.planted)) +
                     (c.force ? ", --force" : ""));
        fs::remove_all(dir / "shared");
        fs::remove_all(dir / "elsewhere");
        fs::create_directories(dir / "shared" / "frames");
        fs::create_directory(dir / "elsewhere");
        std::ofstream(dir / "elsewhere" / "config") << "settings";
        ASSERT_EQ(mkfifo((dir / "elsewhere" / "fifo").c_str(), 0600), 0);
        std::vector<std::string> args{"--frames", "6000", "--png", "shared/frames",
                                      "--every",  "5000", "--wav", "shared/out.wav"};
        if (c.force) args.push_back("--force");
        const fs::path planted = dir / "shared" / c.name;
        const std::string link_target = c.planted == Planted::link_to_file   ? "elsewhere/config"
                                        : c.planted == Planted::link_to_fifo ? "elsewhere/fifo"
                                                                             : "";
        const ToolRun run = run_changed_during_the_run(dir, args, "shared/frames", [&] {
            if (c.planted == Planted::file) {
                std::ofstream(planted) << "another run's";
            } else {
                fs::create_symlink(
                    c.planted == Planted::link_to_null ? "/dev/null" : dir / link_target, planted);
            }
        });

        EXPECT_EQ(read_file(dir / "elsewhere" / "config"), "settings");
        EXPECT_TRUE(fs::is_fifo(dir / "elsewhere" / "fifo"));
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
        if (c.force) {
            EXPECT_EQ(run.exit_status, 0) << run.error_text;
            EXPECT_FALSE(fs::is_symlink(planted));
            if (planted.extension() == ".wav") {
                EXPECT_TRUE(read_file(planted) == reference);
            } else {
                EXPECT_EQ(decode_png(planted).height, 200);
            }
        } else {
            EXPECT_EQ(run.exit_status, 1) << run.error_text;
            EXPECT_NE(run.error_text.find("shared/" + c.name +
                                          ": another file took the name while this one was "
                                          "written; it is kept"),
                      std::string::npos)
                << run.error_text;
            EXPECT_EQ(fs::is_symlink(planted), c.planted != Planted::file);
            if (c.planted == Planted::link_to_file) EXPECT_EQ(read_file(planted), "settings");
            if (c.planted == Planted::file) EXPECT_EQ(read_file(planted), "another run's");
        }
        EXPECT_TRUE(partial_files(dir).empty());
    }
    fs::remove_all(dir);
}

// A stream given as an output is the one written into at the end, or none: taken away, or put
// in the place of something else, the run fails and nothing is written anywhere else (not into
// a file of the staging's name in the temporary folder, --force or not).
TEST(CaptureTool, AStreamTakenAwayDuringTheRunIsAFailureAndNothingElseIsWritten) {
    const fs::path dir = make_scratch_directory();
    fs::create_directory(dir / "tmp");
    const std::vector<std::string> staged_names{"tornpaper-capture-music.wav",
                                                "tornpaper-capture-video.mp4"};
    for (const std::string& name : staged_names) std::ofstream(dir / "tmp" / name) << "the user's";
    enum class Then { removed, a_file, another_fifo };
    struct Case {
        std::string option;
        Then then;
        bool force;
    };
    std::vector<Case> cases{{"--wav", Then::removed, false},
                            {"--wav", Then::removed, true},
                            {"--wav", Then::a_file, true},
                            {"--wav", Then::another_fifo, false},
                            {"--video", Then::removed, true}};
    if (!on_path("ffmpeg")) cases.pop_back();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + " " + std::to_string(static_cast<int>(c.then)) +
                     (c.force ? ", --force" : ""));
        fs::remove_all(dir / "frames");
        fs::create_directory(dir / "frames");
        ASSERT_EQ(mkfifo((dir / "stream").c_str(), 0600), 0);
        std::vector<std::string> args{"--frames", "6000", "--png",  "frames",
                                      "--every",  "5000", c.option, "stream"};
        if (c.force) args.push_back("--force");
        if (c.option == "--video") args.insert(args.end(), {"--video-size", "320x240"});
        const ToolRun run =
            run_changed_during_the_run(dir, args, "frames",
                                       [&] {
                                           fs::remove(dir / "stream");
                                           if (c.then == Then::a_file)
                                               std::ofstream(dir / "stream") << "a file of its own";
                                           if (c.then == Then::another_fifo)
                                               mkfifo((dir / "stream").c_str(), 0600);
                                       },
                                       {.environment = {"TMPDIR=" + (dir / "tmp").string()}});
        EXPECT_EQ(run.exit_status, 1) << run.error_text;
        EXPECT_NE(run.error_text.find("stream: "), std::string::npos) << run.error_text;
        if (c.then == Then::a_file) EXPECT_EQ(read_file(dir / "stream"), "a file of its own");
        if (c.then == Then::another_fifo) EXPECT_TRUE(fs::is_fifo(dir / "stream"));
        for (const std::string& name : staged_names) {
            EXPECT_EQ(read_file(dir / "tmp" / name), "the user's") << name;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "tmp"), fs::directory_iterator()), 2);
        EXPECT_TRUE(partial_files(dir).empty());
        fs::remove(dir / "stream");
    }
    fs::remove_all(dir);
}

// The exported assets are written just after the names are checked: a link put at an asset's
// name in between is replaced (--force) or kept, never followed to the file it names.
TEST(CaptureTool, ALinkPutAtAnAssetsNameAfterTheCheckIsNeverFollowed) {
    const fs::path dir = make_scratch_directory();
    fs::create_directory(dir / "elsewhere");
    std::ofstream(dir / "elsewhere" / "font.bin") << "the user's";
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "--force" : "no --force");
        const fs::path assets = dir / (force ? "forced" : "kept");
        CaptureOptions options;
        options.export_dir = assets.string();
        options.force = force;
        std::string error;
        ASSERT_TRUE(check_capture_outputs(options, error)) << error;
        fs::create_directory(assets);
        fs::create_symlink(dir / "elsewhere" / "font.bin", assets / "font.bin");
        EXPECT_EQ(run_capture(options), force ? 0 : 1);
        EXPECT_TRUE(read_file(dir / "elsewhere" / "font.bin") == "the user's");
        EXPECT_EQ(fs::is_symlink(assets / "font.bin"), !force);
        EXPECT_TRUE(partial_files(dir).empty());
    }
    fs::remove_all(dir);
}

// The fixed names in the temporary folder where a stream's output is staged are never followed:
// a link there neither breaks the run nor steers the staging elsewhere.
TEST(CaptureTool, StagingForAStreamFollowsNoLinkInTheTemporaryFolder) {
    const fs::path dir = make_scratch_directory();
    ASSERT_EQ(run_tool(dir, {"--frames", "30", "--wav", "reference.wav"}).exit_status, 0);
    const std::string reference = read_file(dir / "reference.wav");
    fs::create_directory(dir / "tmp");
    fs::create_directory(dir / "steered");
    for (const char* target : {"missing/music.wav", "steered/music.wav"}) {
        SCOPED_TRACE(target);
        fs::remove(dir / "tmp" / "tornpaper-capture-music.wav");
        fs::create_symlink(dir / target, dir / "tmp" / "tornpaper-capture-music.wav");
        const ToolRun run = run_tool(dir, {"--frames", "30", "--wav", "-"},
                                     {.environment = {"TMPDIR=" + (dir / "tmp").string()},
                                      .stdout_file = dir / "stdout.wav"});
        EXPECT_EQ(run.exit_status, 0) << run.error_text;
        EXPECT_TRUE(read_file(dir / "stdout.wav") == reference);
        EXPECT_TRUE(fs::is_empty(dir / "steered"));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "tmp"), fs::directory_iterator()), 1);
    }
    fs::remove_all(dir);
}

}  // namespace
